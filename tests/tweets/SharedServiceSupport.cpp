// The local stand-in of the service, started as a child process.
#include "../twitter/TwitterServiceProcess.cpp"
