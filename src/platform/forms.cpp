// The form calls, forwarded to the back end in use.
#include "platform/forms.h"

#include "platform/services.h"

namespace platform {

FormBackend& Forms() {
  return Service(&Services::forms);
}

HWND CreateForm(FormKind kind, const std::string& caption, int x, int y, int width, int height,
                FormEvents events) {
  return Forms().CreateForm(kind, caption, x, y, width, height, std::move(events));
}
bool ShowForm(HWND form) {
  return form != 0 && Forms().ShowForm(form);
}
bool PaintForm(HWND form, const FormPicture& picture) {
  return form != 0 && Forms().PaintForm(form, picture);
}
void DestroyForm(HWND form) {
  if (form != 0) Forms().DestroyForm(form);
}
bool FormHidden(HWND form) {
  return form != 0 && Forms().FormHidden(form);
}
bool FrameWanted(HWND form) {
  return form != 0 && Forms().FrameWanted(form);
}
std::string FormsUnavailable() {
  return Forms().Unavailable();
}

}  // namespace platform
