// Plugins reach the Synth through slot 120 of their table and call it
// through its virtual table, so the slot of every operation is part of the
// binary interface.
#include <gtest/gtest.h>

#include "synth.h"
#include "vtable_slots.h"

// Compares the slot of each virtual operation of Synth, read from its member pointer, with a
// number written out in the table. A plugin calls by slot, so a function inserted, removed or
// moved in the class would make it call the wrong one: a new function before test() would push
// test() from 7 to 8 and shift all that follow. Overloaded names are cast to one exact signature,
// const included, because the bare name does not say which function is meant.
TEST(SynthAbi, OperationsKeepTheirSlots) {
    using UseFont = std::string (Synth::*)();
    using LoadFont = bool (Synth::*)(const char*);
    using GetFlag = bool (Synth::*)() const;
    using SetFlag = void (Synth::*)(bool);
    using GetVolume = float (Synth::*)() const;
    using SetVolume = void (Synth::*)(float);
    // The destructor takes slots 0 and 1: the complete and the deleting one.
    const SlotCase cases[] = {
        {"sfxId", slot_of(&Synth::sfxId), 2},
        {"sfxCount", slot_of(&Synth::sfxCount), 3},
        {"channelCount", slot_of(&Synth::channelCount), 4},
        {"useSoundFont()", slot_of(static_cast<UseFont>(&Synth::useSoundFont)), 5},
        {"useSoundFont(path)", slot_of(static_cast<LoadFont>(&Synth::useSoundFont)), 6},
        {"test", slot_of(&Synth::test), 7},
        {"sfx", slot_of(&Synth::sfx), 8},
        {"stopSfx", slot_of(&Synth::stopSfx), 9},
        {"play", slot_of(&Synth::play), 10},
        {"stopPlay", slot_of(&Synth::stopPlay), 11},
        {"midi", slot_of(&Synth::midi), 12},
        {"stopMidi", slot_of(&Synth::stopMidi), 13},
        {"pcm", slot_of(&Synth::pcm), 14},
        {"stopPcm", slot_of(&Synth::stopPcm), 15},
        {"inspire", slot_of(&Synth::inspire), 16},
        {"pause", slot_of(&Synth::pause), 17},
        {"stop", slot_of(&Synth::stop), 18},
        {"mute()", slot_of(static_cast<GetFlag>(&Synth::mute)), 19},
        {"mute(muted)", slot_of(static_cast<SetFlag>(&Synth::mute)), 20},
        {"sfxVolume()", slot_of(static_cast<GetVolume>(&Synth::sfxVolume)), 21},
        {"sfxVolume(volume)", slot_of(static_cast<SetVolume>(&Synth::sfxVolume)), 22},
        {"musicVolume()", slot_of(static_cast<GetVolume>(&Synth::musicVolume)), 23},
        {"musicVolume(volume)", slot_of(static_cast<SetVolume>(&Synth::musicVolume)), 24},
        {"pcmVolume()", slot_of(static_cast<GetVolume>(&Synth::pcmVolume)), 25},
        {"pcmVolume(volume)", slot_of(static_cast<SetVolume>(&Synth::pcmVolume)), 26},
        {"render", slot_of(&Synth::render), 27},
    };
    // The expected numbers run from 2 to 27 without a gap, so two operations that trade places
    // fail as surely as one that is added between them.
    expect_slots(cases);
}
