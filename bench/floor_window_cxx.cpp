// The bare window built as C++: the C floor with the C++ runtime mapped beside it,
// to show what that alone costs a program.
#include "bench/floor_window.c"
