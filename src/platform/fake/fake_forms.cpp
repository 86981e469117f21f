// The in-memory forms.
#include "platform/fake/fake_forms.h"

#include "platform/fake/fake_log.h"
#include "platform/services.h"

namespace platform::fake {

namespace {
const char* Name(FormKind kind) {
  return kind == FormKind::Main ? "main" : "splash";
}
}  // namespace

FakeForms::FakeForms(FakeWindows& desktop) : desktop_(desktop) {
  UseService(&Services::forms, this);
}
FakeForms::~FakeForms() {
  UseService(&Services::forms, nullptr);
}

FakeForm* FakeForms::OfKind(FormKind kind) {
  HWND hwnd = HandleOf(kind);
  return hwnd != 0 ? &forms_[hwnd] : nullptr;
}

HWND FakeForms::HandleOf(FormKind kind) {
  HWND found = 0;
  for (auto& [hwnd, form] : forms_)
    if (form.kind == kind) found = hwnd;
  return found;
}

HWND FakeForms::CreateForm(FormKind kind, const std::string& caption, int x, int y, int width,
                           int height, FormEvents events) {
  HWND hwnd = desktop_.Add(
      FakeWindow{0, "Tarvel", caption, RECT{x, y, x + width, y + height}, 0, 0, false});
  forms_[hwnd] = FakeForm{kind, caption, std::move(events), false, std::nullopt};
  Record(std::string("CreateForm ") + Name(kind));
  return hwnd;
}

bool FakeForms::ShowForm(HWND hwnd) {
  auto it = forms_.find(hwnd);
  if (it == forms_.end()) return false;
  it->second.shown = true;
  if (FakeWindow* w = desktop_.Find(hwnd)) w->visible = true;
  Record(std::string("ShowForm ") + Name(it->second.kind));
  return true;
}

bool FakeForms::FormHidden(HWND hwnd) {
  auto it = forms_.find(hwnd);
  return it != forms_.end() && it->second.hidden;
}

bool FakeForms::PaintForm(HWND hwnd, const FormPicture& picture) {
  auto it = forms_.find(hwnd);
  if (it == forms_.end()) return false;
  it->second.picture = picture;
  Record(std::string("PaintForm ") + Name(it->second.kind));
  return true;
}

void FakeForms::DestroyForm(HWND hwnd) {
  auto it = forms_.find(hwnd);
  if (it == forms_.end()) return;
  Record(std::string("DestroyForm ") + Name(it->second.kind));
  forms_.erase(it);
  desktop_.Remove(hwnd);
  ++destroyed;
}

}  // namespace platform::fake
