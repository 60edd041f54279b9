// The window tests' helpers: X display checks, modal dialog drivers, screenshots and clicks.
#include "../dialogs/DialogTestSupport.cpp"
