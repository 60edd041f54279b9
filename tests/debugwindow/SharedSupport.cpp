// The tweet tests' helpers (service, log reset, presets) and the service process.
#include "../tweets/TweetsTestSupport.cpp"
#include "../twitter/TwitterServiceProcess.cpp"
