// What painting with GDI needs again and again: an object selected into a
// device context for a scope, and a rectangle filled with one colour.
#pragma once

#include <windows.h>

namespace corvane {

class TSelected {
public:
  TSelected(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~TSelected() { SelectObject(dc_, previous_); }
  TSelected(const TSelected&) = delete;
  TSelected& operator=(const TSelected&) = delete;

private:
  HDC dc_;
  HGDIOBJ previous_;
};

// The fastest solid fill GDI has: an opaque text call without text.
inline void Fill(HDC dc, RECT rect, COLORREF colour) {
  SetBkColor(dc, colour);
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

}  // namespace corvane
