// The tweet tests' helpers (service start, presets), the service process and the dialog drivers.
#include "../dialogs/DialogTestSupport.cpp"
#include "../tweets/TweetsTestSupport.cpp"
#include "../twitter/TwitterServiceProcess.cpp"
