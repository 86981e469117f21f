// The program's entry point: hands the arguments to the platform, runs Main, and runs the
// message loop while a form is loaded.
#include "app/frmMain.h"
#include "app/modMain.h"
#include "platform/loop.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  platform::SetCommandLineArgs(argc, argv);
  app::Main();
  if (!app::MainForm().Loaded()) return 0;
  return platform::RunMessageLoop();
}
