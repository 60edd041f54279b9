#pragma once

namespace x38200_preferences
{
// Applies the stored settings to the running program.
class PreferencesDataUpdater
{
public:
    virtual ~PreferencesDataUpdater() = default;

    // At start-up: the MIDI port settings and the list font sizes.
    void startup();
    // After the preferences dialog: the same, plus a new device scan when scanning is automatic.
    void update();
    void process();
    void updateProgramListSize();
};
} // namespace x38200_preferences
