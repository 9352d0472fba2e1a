#pragma once
// Symbols of the window-system seam are exported from the wizard library so that front ends
// built outside it (the console's own) can implement and drive it.
#define RW_UI_API __attribute__((visibility("default")))
