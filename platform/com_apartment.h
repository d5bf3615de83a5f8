// COM initialised on the calling thread for a scope: the shell may hand a
// launch or a folder browser to COM objects.
#pragma once

namespace corvane {

class TComApartment {
public:
  TComApartment();
  ~TComApartment();
  TComApartment(const TComApartment&) = delete;
  TComApartment& operator=(const TComApartment&) = delete;

private:
  bool initialised_;
};

}  // namespace corvane
