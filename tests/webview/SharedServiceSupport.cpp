// The local test service, started as a child process; its "web/" pages serve the browser.
#include "../twitter/TwitterServiceProcess.cpp"
