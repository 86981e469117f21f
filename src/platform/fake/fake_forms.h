// In-memory forms for unit tests: each form is also a window of a FakeWindows desktop; the
// test raises its mouse and close events and reads what was painted and shown.
#pragma once
#include <map>
#include <optional>

#include "platform/fake/fake_windows.h"
#include "platform/forms.h"

namespace platform::fake {

struct FakeForm {
  FormKind kind = FormKind::Main;
  std::string caption;
  FormEvents events;
  bool shown = false;
  std::optional<FormPicture> picture;
  // The test says nothing of the form can be seen (covered, minimised).
  bool hidden = false;
};

class FakeForms final : public FormBackend {
 public:
  // Installs itself as the form back end for its lifetime; forms become windows of desktop.
  explicit FakeForms(FakeWindows& desktop);
  ~FakeForms() override;
  FakeForms(const FakeForms&) = delete;
  FakeForms& operator=(const FakeForms&) = delete;

  // The live form of that kind (the last created), or nullptr.
  FakeForm* OfKind(FormKind kind);
  HWND HandleOf(FormKind kind);
  // How many forms were destroyed.
  int destroyed = 0;

  HWND CreateForm(FormKind kind, const std::string& caption, int x, int y, int width, int height,
                  FormEvents events) override;
  bool ShowForm(HWND form) override;
  bool PaintForm(HWND form, const FormPicture& picture) override;
  void DestroyForm(HWND form) override;
  bool FormHidden(HWND form) override;

 private:
  FakeWindows& desktop_;
  std::map<HWND, FakeForm> forms_;
};

}  // namespace platform::fake
