// The user's settings file: its groups and keys, each key's default (the figure the program
// uses when there is no file) and range, reading a file into values with one warning per bad
// line, and writing the values in force as a file. The main form applies the values
// (frmMain::ApplySettings) and watches the file for changes.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace app {

struct Settings {
  // [Look]: factors of the drag and stick turning; -1 turns the vertical look the other way.
  double MouseSensitivity = 1;
  int InvertMouseY = 0;
  double StickTurnSpeed = 1;
  int InvertStickY = 0;
  // [Walk]: virtual-key codes of the walking keys.
  int Forward = 'W';
  int Back = 'S';
  int Left = 'A';
  int Right = 'D';
  // [Gamepad]
  double DeadZone = 0.15;          // share of full deflection on each axis
  double PointerSpeed = 12;        // pixels per frame at full deflection, before the triggers
  int PointerCurve = 1;            // exponent of the deflection: 1 linear, 2 quadratic, 3 cubic
  double TriggerAcceleration = 8;  // the pointer's factor at a fully pressed trigger
  double ScrollSpeed = 0.3;        // wheel units per unit of trigger difference, before halving
  // [Graphics]
  int ShadowMapSize = 4096;  // 0: no shadows
  double FrameRateCap = 0;   // frames per second, 0: as many as the timer gives
  int VSync = 1;

  bool operator==(const Settings&) const = default;
};

struct SettingsRead {
  Settings values;
  // One line each: the file, the line, the key and what was wrong ("tarvel: ...").
  std::vector<std::string> warnings;
  // There is a file, but no key file: nothing of it was taken.
  bool refused = false;
};

// The settings from the key file at path: defaults where it is missing, where a value is bad
// or where the file is not a key file (then one warning says so).
SettingsRead ReadSettings(const std::string& path);

// The settings as a key file that ReadSettings reads back to the same values, each key with a
// comment giving its range.
void PrintSettings(const Settings& s, std::ostream& out);

// Every key of the file as "Group Key" (for the manual's check).
std::vector<std::string> SettingsKeys();

}  // namespace app
