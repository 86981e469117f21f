// The settings file's schema: a table of keys, each bound to a field of Settings, with its
// range (numbers) or its names (choices); reading goes through the platform's key-file reader.
#include "app/settings.h"

#include <strings.h>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/key_file.h"

namespace app {

namespace {

struct Choice {
  std::string name;
  int value;
};

struct KeyDef {
  const char* group;
  const char* key;
  const char* about;
  double Settings::*number;  // a number from min to max, or
  double min, max;
  int Settings::*choice;  // one of the names in choices
  std::vector<Choice> choices;
  const char* names;  // how to say the choices when they are too many to list
};

std::vector<Choice> Flags() {
  return {{"false", 0}, {"true", 1}};
}

// The keys a walking direction can have: a letter, a digit or an arrow key.
std::vector<Choice> WalkingKeys() {
  std::vector<Choice> keys;
  for (char c = 'A'; c <= 'Z'; ++c) keys.push_back({std::string(1, c), c});
  for (char c = '0'; c <= '9'; ++c) keys.push_back({std::string(1, c), c});
  keys.insert(keys.end(), {{"Up", 38}, {"Down", 40}, {"Left", 37}, {"Right", 39}});
  return keys;
}

KeyDef Number(const char* group, const char* key, const char* about, double Settings::*field,
              double min, double max) {
  return KeyDef{group, key, about, field, min, max, nullptr, {}, nullptr};
}

KeyDef OneOf(const char* group, const char* key, const char* about, int Settings::*field,
             std::vector<Choice> choices) {
  return KeyDef{group, key, about, nullptr, 0, 0, field, std::move(choices), nullptr};
}

KeyDef WalkingKey(const char* key, const char* about, int Settings::*field) {
  KeyDef def = OneOf("Walk", key, about, field, WalkingKeys());
  def.names = "a letter, a digit, Up, Down, Left or Right";
  return def;
}

const std::vector<KeyDef>& Schema() {
  static const auto* keys = new std::vector<KeyDef>{
      Number("Look", "MouseSensitivity", "turning per pixel of a drag, times 0.0006 radians",
             &Settings::MouseSensitivity, 0.1, 10),
      OneOf("Look", "InvertMouseY", "a drag downwards tilts the view down", &Settings::InvertMouseY,
            Flags()),
      Number("Look", "StickTurnSpeed", "turning by the right stick, times the usual speed",
             &Settings::StickTurnSpeed, 0.1, 10),
      OneOf("Look", "InvertStickY", "the right stick pushed up tilts the view down",
            &Settings::InvertStickY, Flags()),
      WalkingKey("Forward", "the key that walks forward", &Settings::Forward),
      WalkingKey("Back", "the key that walks back", &Settings::Back),
      WalkingKey("Left", "the key that steps to the left", &Settings::Left),
      WalkingKey("Right", "the key that steps to the right", &Settings::Right),
      Number("Gamepad", "DeadZone", "share of full deflection a stick rests within, per axis",
             &Settings::DeadZone, 0, 0.9),
      Number("Gamepad", "PointerSpeed", "pointer pixels per frame at full deflection",
             &Settings::PointerSpeed, 1, 100),
      OneOf("Gamepad", "PointerCurve", "how the pointer speed grows with the deflection",
            &Settings::PointerCurve, {{"linear", 1}, {"quadratic", 2}, {"cubic", 3}}),
      Number("Gamepad", "TriggerAcceleration", "pointer speed factor of a fully pressed trigger",
             &Settings::TriggerAcceleration, 1, 16),
      Number("Gamepad", "ScrollSpeed", "wheel units per step of trigger pressure",
             &Settings::ScrollSpeed, 0.05, 3),
      OneOf("Graphics", "ShadowMapSize", "texels of the shadow map's side, or off",
            &Settings::ShadowMapSize, {{"4096", 4096}, {"2048", 2048}, {"1024", 1024}, {"off", 0}}),
      Number("Graphics", "FrameRateCap", "frames per second at most, 0 for no cap",
             &Settings::FrameRateCap, 0, 1000),
      OneOf("Graphics", "VSync", "frames wait for the display's refresh", &Settings::VSync,
            Flags()),
  };
  return *keys;
}

std::string NumberText(double v) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, end);
}

std::string ChoiceName(const KeyDef& def, int value) {
  for (const Choice& c : def.choices)
    if (c.value == value) return c.name;
  return "";
}

std::string ValueText(const KeyDef& def, const Settings& s) {
  return def.number != nullptr ? NumberText(s.*def.number) : ChoiceName(def, s.*def.choice);
}

std::string Expected(const KeyDef& def) {
  if (def.number != nullptr)
    return "a number from " + NumberText(def.min) + " to " + NumberText(def.max);
  if (def.names != nullptr) return def.names;
  std::string names;
  for (std::size_t i = 0; i < def.choices.size(); ++i)
    names += (i == 0 ? "" : i + 1 == def.choices.size() ? " or " : ", ") + def.choices[i].name;
  return names;
}

// Stores text into def's field of s; false when it is no value the key takes.
bool Parse(const KeyDef& def, const std::string& text, Settings& s) {
  if (def.number != nullptr) {
    double v = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
    if (text.empty() || r.ec != std::errc() || r.ptr != end || !std::isfinite(v) || v < def.min ||
        v > def.max)
      return false;
    s.*def.number = v;
    return true;
  }
  for (const Choice& c : def.choices) {
    if (strcasecmp(c.name.c_str(), text.c_str()) == 0) {
      s.*def.choice = c.value;
      return true;
    }
  }
  return false;
}

const KeyDef* Find(const std::string& group, const std::string& key) {
  for (const KeyDef& def : Schema())
    if (group == def.group && key == def.key) return &def;
  return nullptr;
}

std::string Where(const std::string& path, const platform::KeyFileEntry& e) {
  return "tarvel: " + path + ":" + std::to_string(e.line) + ": [" + e.group + "] " + e.key + ": ";
}

// The four walking keys must differ; otherwise the later one of a pair is reported and the
// usual keys serve for all four.
void CheckWalkingKeys(const std::string& path, const std::vector<platform::KeyFileEntry>& entries,
                      SettingsRead& read) {
  Settings& s = read.values;
  const int keys[] = {s.Forward, s.Back, s.Left, s.Right};
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      if (keys[i] == keys[j]) {
        const platform::KeyFileEntry* last = nullptr;
        for (const auto& e : entries)
          if (e.group == "Walk" && Find(e.group, e.key) != nullptr) last = &e;
        const Settings defaults;
        s.Forward = defaults.Forward;
        s.Back = defaults.Back;
        s.Left = defaults.Left;
        s.Right = defaults.Right;
        read.warnings.push_back(
            (last != nullptr ? Where(path, *last) : "tarvel: " + path + ": [Walk] ") +
            "two walking directions share one key; W, S, A and D serve");
        return;
      }
}

}  // namespace

SettingsRead ReadSettings(const std::string& path) {
  SettingsRead read;
  const platform::KeyFile file = platform::ReadKeyFile(path);
  if (file.outcome == platform::KeyFile::Outcome::Refused) {
    read.warnings.push_back("tarvel: " + path + ": not a settings file (" + file.problem +
                            "); the defaults serve");
    read.refused = true;
    return read;
  }
  for (const platform::KeyFileEntry& e : file.entries) {
    const KeyDef* def = Find(e.group, e.key);
    if (def == nullptr) {
      read.warnings.push_back(Where(path, e) + "unknown key, ignored");
    } else if (!Parse(*def, e.value, read.values)) {
      read.warnings.push_back(Where(path, e) + "\"" + e.value + "\" is not " + Expected(*def) +
                              "; the default " + ValueText(*def, Settings{}) + " serves");
    }
  }
  CheckWalkingKeys(path, file.entries, read);
  return read;
}

void PrintSettings(const Settings& s, std::ostream& out) {
  out << "# Tarvel's settings: $XDG_CONFIG_HOME/tarvel/tarvel.conf (default\n"
         "# ~/.config/tarvel/tarvel.conf). Saved changes apply within a second; the\n"
         "# graphics keys at the next device reset.\n";
  const char* group = "";
  for (const KeyDef& def : Schema()) {
    if (std::strcmp(group, def.group) != 0) {
      group = def.group;
      out << "\n[" << group << "]\n";
    }
    out << "# " << def.about << "; " << Expected(def) << "\n";
    out << def.key << "=" << ValueText(def, s) << "\n";
  }
}

std::vector<std::string> SettingsKeys() {
  std::vector<std::string> keys;
  for (const KeyDef& def : Schema()) keys.push_back(std::string(def.group) + " " + def.key);
  return keys;
}

}  // namespace app
