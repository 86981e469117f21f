// The trace back end's record as tests read it.
#include "dx9_vb/trace.h"

#include <cmath>
#include <cstdio>

#include "dx9_vb/objects.h"

namespace dx9::trace {

namespace {

std::string Number(double value) {
  char text[32];
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    std::snprintf(text, sizeof text, "%.0f", value);
  } else {
    std::snprintf(text, sizeof text, "%.9g", value);
  }
  return text;
}

}  // namespace

std::string Call::Str() const {
  std::string out = name + "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out += ", ";
    out += Number(args[i]);
  }
  out += ")";
  if (!floats.empty()) {
    out += " [";
    for (std::size_t i = 0; i < floats.size(); ++i) {
      if (i > 0) out += ", ";
      out += Number(floats[i]);
    }
    out += "]";
  }
  return out;
}

void Reset() {
  detail::Reg().Forget();
}

const std::vector<Call>& Calls() {
  return detail::Reg().calls();
}

std::vector<std::string> Strings() {
  std::vector<std::string> out;
  for (const Call& call : Calls()) out.push_back(call.Str());
  return out;
}

std::vector<std::string> Strings(std::string_view name) {
  std::vector<std::string> out;
  for (const Call& call : Calls()) {
    if (call.name == name) out.push_back(call.Str());
  }
  return out;
}

std::vector<Call> CallsNamed(std::string_view name) {
  std::vector<Call> out;
  for (const Call& call : Calls()) {
    if (call.name == name) out.push_back(call);
  }
  return out;
}

const std::vector<std::string>& Errors() {
  return detail::Reg().errors();
}

void ClearErrors() {
  detail::Reg().ClearErrors();
}

std::vector<std::string> Unreleased() {
  return detail::Reg().Unreleased();
}

}  // namespace dx9::trace
