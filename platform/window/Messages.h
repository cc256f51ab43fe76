// Window message numbers, key codes and parameter packing of the window layer.
// Every window speaks these; a receiver's own WM_USER+n numbers live in its own header.
#pragma once

#include <cstdint>

#include "WindowNotifier.h"

namespace zavo {

// What a message handler answers to SendMessage; 0 when nothing is to say.
using LResult = std::intptr_t;

// First message number free for a program's own messages.
inline constexpr unsigned WM_USER = 0x0400;

// Messages the layer itself delivers. Mouse positions are client coordinates packed with
// MakeLParam (x low, y high, both signed 16-bit); WM_MOUSEWHEEL carries screen coordinates.
inline constexpr unsigned WM_DESTROY = 0x0002;
inline constexpr unsigned WM_MOVE = 0x0003;  // lParam: position in the parent's client coordinates
inline constexpr unsigned WM_SIZE = 0x0005;  // lParam: client width, height
inline constexpr unsigned WM_ACTIVATE = 0x0006;  // wParam: 1 activated, 0 deactivated
inline constexpr unsigned WM_SETFOCUS = 0x0007;
inline constexpr unsigned WM_KILLFOCUS = 0x0008;
inline constexpr unsigned WM_CLOSE = 0x0010;       // the user asked to close a top-level window
inline constexpr unsigned WM_SHOWWINDOW = 0x0018;  // wParam: 1 shown, 0 hidden
inline constexpr unsigned WM_KEYDOWN = 0x0100;     // wParam: virtual key code (VK_*)
inline constexpr unsigned WM_KEYUP = 0x0101;
inline constexpr unsigned WM_COMMAND =
    0x0111;  // wParam: MakeWParam(control id, notice); lParam: control handle
inline constexpr unsigned WM_TIMER = 0x0113;  // wParam: timer id
inline constexpr unsigned WM_HSCROLL =
    0x0114;  // wParam: MakeWParam(SB_* code, position); lParam: bar handle
inline constexpr unsigned WM_VSCROLL = 0x0115;
inline constexpr unsigned WM_MOUSEMOVE = 0x0200;  // wParam: MK_* flags
inline constexpr unsigned WM_LBUTTONDOWN = 0x0201;
inline constexpr unsigned WM_LBUTTONUP = 0x0202;
inline constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;
inline constexpr unsigned WM_RBUTTONDOWN = 0x0204;
inline constexpr unsigned WM_RBUTTONUP = 0x0205;
inline constexpr unsigned WM_RBUTTONDBLCLK = 0x0206;
inline constexpr unsigned WM_MBUTTONDOWN = 0x0207;
inline constexpr unsigned WM_MBUTTONUP = 0x0208;
inline constexpr unsigned WM_MBUTTONDBLCLK = 0x0209;
inline constexpr unsigned WM_MOUSEWHEEL = 0x020A;  // wParam: MakeWParam(MK_* flags, signed delta)
inline constexpr unsigned WM_MOUSEHOVER =
    0x02A1;  // after TrackMouse(hover time); wParam flags, lParam position
inline constexpr unsigned WM_MOUSELEAVE = 0x02A3;  // once after TrackMouse, when the pointer leaves
inline constexpr unsigned WM_DROPFILES =
    0x0233;  // wParam: const DroppedFiles* (FileDrops.h), valid during the call

// Notices in the high word of WM_COMMAND's wParam.
inline constexpr unsigned BN_CLICKED = 0;

// Scroll codes in the low word of WM_HSCROLL / WM_VSCROLL.
inline constexpr unsigned SB_LINEUP = 0;
inline constexpr unsigned SB_LINEDOWN = 1;
inline constexpr unsigned SB_PAGEUP = 2;
inline constexpr unsigned SB_PAGEDOWN = 3;
inline constexpr unsigned SB_THUMBPOSITION = 4;
inline constexpr unsigned SB_THUMBTRACK = 5;

// Dialog results.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Mouse and modifier flags in the wParam of mouse messages.
inline constexpr unsigned MK_LBUTTON = 0x0001;
inline constexpr unsigned MK_RBUTTON = 0x0002;
inline constexpr unsigned MK_SHIFT = 0x0004;
inline constexpr unsigned MK_CONTROL = 0x0008;
inline constexpr unsigned MK_MBUTTON = 0x0010;

// Virtual key codes (WM_KEYDOWN wParam, IsKeyDown). Letters and digits are their ASCII
// capitals ('A', '0').
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;  // Alt
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_F1 = 0x70;  // VK_F1 + n for F(n+1), up to F12

// Parameter packing. Words are 16 bits; the signed readers give back negative positions.
constexpr LParam MakeLParam(int low, int high) {
    return static_cast<LParam>(static_cast<std::int32_t>(
        (static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16) |
        static_cast<std::uint16_t>(low)));
}
constexpr WParam MakeWParam(int low, int high) {
    return (static_cast<WParam>(static_cast<std::uint16_t>(high)) << 16) |
           static_cast<std::uint16_t>(low);
}
constexpr unsigned LoWord(std::uintptr_t v) {
    return static_cast<unsigned>(v & 0xFFFF);
}
constexpr unsigned HiWord(std::uintptr_t v) {
    return static_cast<unsigned>((v >> 16) & 0xFFFF);
}
constexpr int XFromLParam(LParam l) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(l & 0xFFFF));
}
constexpr int YFromLParam(LParam l) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((l >> 16) & 0xFFFF));
}
constexpr int WheelDelta(WParam w) {
    return static_cast<std::int16_t>(HiWord(w));
}

// A pointer carried in a message parameter; it stays the sender's unless the message says
// otherwise.
template <class T>
WParam PointerWParam(T* p) {
    return reinterpret_cast<WParam>(p);
}
template <class T>
LParam PointerLParam(T* p) {
    return reinterpret_cast<LParam>(p);
}
template <class T>
T* PointerFrom(std::uintptr_t v) {
    return reinterpret_cast<T*>(v);
}
template <class T>
T* PointerFrom(std::intptr_t v) {
    return reinterpret_cast<T*>(v);
}

}  // namespace zavo
