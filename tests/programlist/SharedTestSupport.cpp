// The helpers of the MIDI and window tests (JACK server, processes, byte formatting, X display
// checks and screenshots), shared with these tests.
#include "../dialogs/DialogTestSupport.cpp"
#include "../midi/JackTestServer.cpp"
#include "../midi/MidiTestSupport.cpp"
