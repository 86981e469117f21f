// The soak's temporary surroundings of the program: an application folder with copies of the
// program, its siblings and its data folder; a HOME whose desktop folder holds a few dozen
// entries (documents, folders, trusted launchers, one untrusted one); default applications in
// a private XDG_DATA_HOME that all start the driver's own short-lived handler window; and no
// path to the machine's own applications, terminals, session bus or sound card.
#pragma once
#include <random>
#include <string>
#include <vector>

namespace soak {

class SoakHome {
 public:
  // binDir holds the built program; driverExe is this driver (the handlers run it again).
  SoakHome(const std::string& binDir, const std::string& driverExe);
  ~SoakHome();
  SoakHome(const SoakHome&) = delete;
  SoakHome& operator=(const SoakHome&) = delete;

  bool Ok() const { return ok_; }
  std::string Program() const { return root_ + "/app/tarvel"; }
  // The program's environment on that display.
  std::vector<std::string> ProgramEnv(const std::string& display) const;

  // Adds an entry to the desktop folder or removes one (between 24 and 40 entries); returns
  // what it did, for the log.
  std::string Churn(std::mt19937& rng);
  int EntryCount() const;
  // Starts of the handler so far (documents, folders and launchers opened).
  int Launches() const;

 private:
  void AddEntry(int kind, const std::string& name);
  // The Exec line's start that runs the handler with the launch log.
  std::string HandlerCommand() const;
  std::string Desktop() const { return root_ + "/home/Desktop"; }

  std::string root_;
  std::string driverExe_;
  int next_ = 0;
  bool ok_ = false;
};

// The handler that every opened document, folder and launcher starts: records its argument in
// the launch log, shows a small window for under two seconds, ends.
int RunHandler(const std::string& log, const std::string& what);

}  // namespace soak
