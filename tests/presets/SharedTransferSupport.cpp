// The emulated instrument on the loopback back end, shared with the transfer tests.
#include "../midi/JackTestServer.cpp"
#include "../midi/MidiTestSupport.cpp"
#include "../transfer/TransferTestSupport.cpp"
