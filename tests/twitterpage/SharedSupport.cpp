// The tweet tests' helpers (service start, presets), the service process and the dialog drivers.
#include "../tweets/TweetsTestSupport.cpp"
#include "../twitter/TwitterServiceProcess.cpp"
#include "../dialogs/DialogTestSupport.cpp"
