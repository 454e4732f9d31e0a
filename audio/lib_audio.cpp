/*
 * Gives scripts their sound: a WAVE value that collects tones, functions that start effects,
 * choose a sound font and set volumes, and handlers for the PLAY and STOP verbs. Calls read their
 * arguments from the script, look up the interpreter's Synth and hand the work to it. Effects and
 * music also pass on whether the main driver is locked. An effect started by sfx answers an id
 * value that STOP accepts later.
 */
#include "lib_audio.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "audio.h"
#include "audio_effect.h"
#include "bytes.h"
#include "driver.h"
#include "driver_records.h"
#include "lib_common.h"
#include "lib_values.h"
#include "lm_api.h"
#include "lmp_types.h"
#include "path.h"
#include "synth.h"

namespace {

constexpr long WAVE_TYPE = 0x57415645;
constexpr unsigned SFX_ID_TYPE = 0x5349;
constexpr long MIDI_TYPE = 0x4D494449;
constexpr std::size_t MOST_TONES = 256;
// Once this many effects are counted, sfx reads its arguments without starting anything.
constexpr std::size_t MOST_EFFECTS = 4;
constexpr int GLIDE_BIT = 0x1000;
constexpr int MIDI_RATE = 22050;

// Types -5 to 5: wavetables and noise below 0, oscillators above.
constexpr int LOWEST_TYPE = -5;
constexpr int HIGHEST_TYPE = 5;

// ---- Script types --------------------------------------------------------

void wave_destroy(lm_interpreter_t*, void* data) {
    auto* wave = static_cast<AudioWave*>(data);
    lmp_delete(wave);
}

// A clone gets its own copy of the tones, so pushing onto one leaves the other alone.
void* wave_clone(lm_interpreter_t*, void* data) { return lmp_new<AudioWave>(*static_cast<AudioWave*>(data)); }

AudioWave* wave_of(lm_interpreter_t* s, const lm_value_t& value) { return ref_object<AudioWave>(s, value, WAVE_TYPE); }

Synth* synth_of(lm_interpreter_t* s) { return static_cast<Synth*>(lmp_get_audio(lmp_get_interpreter_plus(s))); }

// Starts are held back while the main driver is locked, until its unlock.
bool driver_locked() {
    DriverManager* manager = DriverManager::instance();
    // Without a manager or a main driver nothing counts as locked.
    Driver* main = manager ? manager->getMain() : nullptr;
    return main && main->locked();
}

int invalid_data(lm_interpreter_t* s, void** l) {
    return lm_raise_error(s, l, LM_EXTENDED_ABORT, LM_EXTENDED_ABORT_BASE + (int)COMMON_ERROR_INVALID_DATA);
}

// A failed pop has recorded its own error; this call reports another one
// in its place.
int raise_instead(lm_interpreter_t* s, void** l, lm_error_e error) {
    lm_get_last_error(s, nullptr, nullptr, nullptr, nullptr);
    return lm_raise_error(s, l, error, LM_FUNC_ERR);
}

int invalid_data_instead(lm_interpreter_t* s, void** l) {
    lm_get_last_error(s, nullptr, nullptr, nullptr, nullptr);
    return invalid_data(s, l);
}

// The bounds are tested first because casting a real that does not fit an int is undefined. The
// float 2147483647.0f is really 2147483648, so the comparison catches exactly the values that are
// too large.
int truncated(float real) {
    if (std::isnan(real)) return 0;
    if (real >= 2147483647.0f) return 2147483647;
    if (real <= -2147483648.0f) return -2147483647 - 1;
    return int(real);
}

// Reals lose their fraction (2.9 gives 2, -2.9 gives -2); for other types out keeps its value.
bool number_of(const lm_value_t& value, int& out) {
    if (value.type == LM_TYPE_INTEGER) out = value.value.integer;
    else if (value.type == LM_TYPE_REAL) out = truncated(value.value.real);
    else return false;
    return true;
}

// Bit 0x1000 of the type's magnitude asks for a glide; the sign stays.
int read_type(lm_interpreter_t* s, void** l, int code, AudioSample& tone) {
    // Worked in 64 bits because the magnitude of the lowest int does not fit an int. Code -4098
    // has magnitude 0x1002, so it asks for a glide and leaves type -2.
    long long magnitude = std::llabs((long long)code);
    tone.glide = (magnitude & GLIDE_BIT) != 0;
    long long type = (magnitude & ~(long long)GLIDE_BIT) * (code < 0 ? -1 : 1);
    if (type < LOWEST_TYPE || type > HIGHEST_TYPE) return lm_raise_error(s, l, LM_INDEX_OUT_OF_BOUND, LM_FUNC_ERR);
    tone.type = int(type);
    return LM_FUNC_OK;
}

// A tone whose type was read already: frequency, duration and, where
// allowed and given, volume.
int read_rest_of_tone(lm_interpreter_t* s, void** l, int code, bool withVolume, AudioSample& tone) {
    tone = AudioSample{};
    if (int result = lm_pop_int(s, l, &tone.frequency)) return result;
    if (int result = lm_pop_real(s, l, &tone.duration)) return result;
    // The inline tone list of sfx passes false, because there the value after a duration is the
    // next tone's type.
    if (withVolume && lm_has_arg(s, l))
        if (int result = lm_pop_real(s, l, &tone.volume)) return result;
    // The renderer counts remaining down, while duration keeps the full length that a glide is
    // measured against.
    tone.remaining = tone.duration;
    // Checked last, so a bad type is reported only after the tone's other arguments were read.
    return read_type(s, l, code, tone);
}

int read_tone(lm_interpreter_t* s, void** l, bool withVolume, AudioSample& tone) {
    int code = 0;
    if (int result = lm_pop_int(s, l, &code)) return result;
    return read_rest_of_tone(s, l, code, withVolume, tone);
}

int wave_member(lm_interpreter_t* s, void** l, lm_value_t* value, const char* name) {
    AudioWave* wave = value && name ? wave_of(s, *value) : nullptr;
    if (!wave) return LM_META_STATUS_NONE;
    if (std::strcmp(name, "TYPE") == 0) return lmp_push_ref_type(s, l, value, name, ref_record(s, *value, WAVE_TYPE));
    if (std::strcmp(name, "LEN") == 0) lm_push_int(s, l, int(wave->size()));
    else lm_push_value(s, l, lmp_nil());
    return LM_META_STATUS_ANSWERED;
}

int wave_collection(lm_interpreter_t* s, void** l, lm_value_t* value, const char* name) {
    AudioWave* wave = value && name ? wave_of(s, *value) : nullptr;
    if (!wave) return LM_META_STATUS_NONE;
    if (std::strcmp(name, "PUSH") != 0) return LM_META_STATUS_ANSWERED;
    // Tested before the tone's arguments are read, so a full wave stays as it was.
    if (wave->size() >= MOST_TONES) {
        lm_raise_error(s, l, LM_INDEX_OUT_OF_BOUND, LM_FUNC_ERR);
        return LM_META_STATUS_HANDLED;
    }
    AudioSample tone;
    // read_tone has returned an error code when it fails, so the tone is just not added and the
    // call still counts as handled.
    if (read_tone(s, l, true, tone) == LM_FUNC_OK) wave->push_back(tone);
    return LM_META_STATUS_HANDLED;
}

// Takes the wave over: the new reference gets wave_destroy to free it with, and when no reference
// can be made the wave is deleted here and the answer is nil.
lm_value_t wave_value(lm_interpreter_t* s, void** l, AudioWave* wave) {
    lm_value_t value = lmp_nil();
    if (!lmp_new_ref(s, &value, WAVE_TYPE, wave, wave_destroy, wave_clone, lmp_hash_func<AudioWave>,
                     lmp_cmp_func<AudioWave>, common_fmt)) {
        lmp_delete(wave);
        return lmp_nil();
    }
    lm_override_value(s, l, value, LM_META_FUNC_MEMBER, (void*)wave_member);
    lm_override_value(s, l, value, LM_META_FUNC_COLL, (void*)wave_collection);
    return value;
}

int push_sfx_id(lm_interpreter_t* s, void** l, unsigned id) {
    LMPStackedData data{};
    std::memcpy(data.bytes, &id, sizeof id);
    lm_value_t value = lmp_nil();
    lmp_new_stk(s, &value, SFX_ID_TYPE, data);
    return lm_push_value(s, l, value);
}

unsigned sfx_id_of(const lm_value_t& value) {
    unsigned id = 0;
    std::memcpy(&id, lmp_get_stk(value).data.bytes, sizeof id);
    return id;
}

// ---- Functions -------------------------------------------------------------

int wave(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    AudioWave* made = lmp_new<AudioWave>();
    if (!made) return lm_push_value(s, l, lmp_nil());
    return lm_push_value(s, l, wave_value(s, l, made));
}

// What sfx read: the tones, and whether they loop.
struct SfxArguments {
    AudioWave tones;
    int loop = 0;
};

// The first argument is popped already: a WAVE lends its tones (and a loop
// flag may follow), a number is the first tone's type.
int read_sfx(lm_interpreter_t* s, void** l, const lm_value_t& first, SfxArguments& out) {
    if (AudioWave* given = wave_of(s, first)) {
        // A copy, because audio_sfx empties the wave it is given and the script's WAVE must keep
        // its tones for another call.
        out.tones = *given;
        return lm_has_arg(s, l) ? lm_pop_int(s, l, &out.loop) : LM_FUNC_OK;
    }
    int code = 0;
    if (!number_of(first, code)) return lm_raise_error(s, l, LM_NUMBER_EXPECTED, LM_FUNC_ERR);
    // Each round takes one tone whose type is already in code: 1, 440, 0.2, 2, 880, 0.1 gives two
    // tones. The loop flag stays 0 on this path.
    for (;;) {
        AudioSample tone;
        if (int result = read_rest_of_tone(s, l, code, false, tone)) return result;
        out.tones.push_back(tone);
        if (!lm_has_arg(s, l)) return LM_FUNC_OK;
        if (int result = lm_pop_int(s, l, &code)) return result;
    }
}

// At the limit of effects the arguments are read and let go, and the call
// gives no value.
int discard_arguments(lm_interpreter_t* s, void** l) {
    lmp_get_printer(lmp_get_interpreter_plus(s))("Too many sound effects.\n");
    int result = LM_FUNC_OK;
    while (result == LM_FUNC_OK && lm_has_arg(s, l)) {
        lm_value_t value = lmp_nil();
        result = release_popped(s, l, value, lm_pop_value(s, l, &value));
    }
    return result == LM_FUNC_OK ? lm_attempt_func_end(s, l) : result;
}

int start_sfx(lm_interpreter_t* s, void** l, Synth* synth, SfxArguments& arguments) {
    // The end of the call is checked before anything is made, so a malformed call starts no sound.
    if (int result = lm_attempt_func_end(s, l)) return result;
    AudioSfx* effect = audio_sfx(&arguments.tones);
    if (!effect) return invalid_data(s, l);
    unsigned id = synth->sfxId();
    // The effect is the Synth's from here on. The id was drawn first so that the same number goes
    // to the Synth and, as an SFX_ID, to the script.
    synth->sfx(effect, driver_locked(), id, arguments.loop != 0);
    return push_sfx_id(s, l, id);
}

int sfx(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_func_begin(s, l)) return result;
    Synth* synth = synth_of(s);
    if (!synth) return invalid_data(s, l);
    if (synth->sfxCount() >= MOST_EFFECTS) return discard_arguments(s, l);
    // Kept until the end, since a WAVE's tones are read through it, and released on success and
    // failure alike.
    lm_value_t first = lmp_nil();
    int result = lm_pop_value(s, l, &first);
    SfxArguments arguments;
    if (result == LM_FUNC_OK) result = read_sfx(s, l, first, arguments);
    if (result == LM_FUNC_OK) result = start_sfx(s, l, synth, arguments);
    return release_popped(s, l, first, result);
}

// A flag other than 0 uses the path as given. With 0 the path is placed under content and passed
// through the script's pather when there is one.
std::string font_path(lm_interpreter_t* s, const std::string& path, int flag) {
    if (flag != 0) return path;
    std::string inside = Path::combine("content", path.c_str());
    FilePather* pather = script_pather(s);
    return pather && *pather ? (*pather)(inside.c_str()) : inside;
}

int use_sound_font(lm_interpreter_t* s, void** l) {
    std::string path;
    int flag = 1;
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK && lm_has_arg(s, l)) result = lmp_pop_stdstring(s, l, &path);
    if (result == LM_FUNC_OK && lm_has_arg(s, l)) result = lm_pop_int(s, l, &flag);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    Synth* synth = synth_of(s);
    if (!synth) return invalid_data(s, l);
    bool loaded = path.empty() ? synth->useSoundFont(nullptr) : synth->useSoundFont(font_path(s, path, flag).c_str());
    return loaded ? LM_FUNC_OK : invalid_data(s, l);
}

// The first argument is the music volume, the second the effects'.
int set_volume(lm_interpreter_t* s, void** l) {
    // An omitted volume goes to full rather than staying as it was: a single argument of 0.5 sets
    // music to 0.5 and the other two to 1. The third is the PCM volume.
    float volumes[3] = {1.0f, 1.0f, 1.0f};
    int result = lm_attempt_open_bracket(s, l);
    for (float& volume : volumes)
        if (result == LM_FUNC_OK && lm_has_arg(s, l)) result = lm_pop_real(s, l, &volume);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    // Volumes change only after the whole call has parsed, so a bad argument leaves all three
    // alone.
    if (result != LM_FUNC_OK) return result;
    Synth* synth = synth_of(s);
    if (!synth) return invalid_data(s, l);
    synth->sfxVolume(volumes[1]);
    synth->musicVolume(volumes[0]);
    synth->pcmVolume(volumes[2]);
    return LM_FUNC_OK;
}

// ---- Verb handlers -------------------------------------------------------

template <typename Info>
bool failed(int* result, Info* info, int code) {
    *result = code;
    info->error_raised = true;
    return false;
}

// PLAY music [, channel [, preset [, loop]]].
bool play_music(int* result, lm_interpreter_t* s, void** l, CommonStackedInfo* info) {
    *result = LM_FUNC_OK;
    std::string music;
    if (lmp_pop_stdstring(s, l, &music) != LM_FUNC_OK) return failed(result, info, invalid_data_instead(s, l));
    // An omitted channel, preset or loop flag counts as 0.
    int numbers[3] = {0, 0, 0};
    for (int i = 0; i < 3 && lm_has_arg(s, l); i++) {
        if (lm_pop_int(s, l, &numbers[i]) == LM_FUNC_OK) continue;
        int code = i < 2 ? raise_instead(s, l, LM_INTEGER_EXPECTED) : invalid_data_instead(s, l);
        return failed(result, info, code);
    }
    Synth* synth = synth_of(s);
    if (!synth) {
        *result = LM_FUNC_ERR;
        return false;
    }
    synth->play(music.c_str(), numbers[0], numbers[1], numbers[2] != 0, driver_locked());
    return true;
}

// A real channel is truncated, so 2.7 stops channel 2. An effect id of 0 stops channel 0 instead
// of an effect.
void stop_value(Synth* synth, const lm_value_t& value) {
    int channel = 0;
    if (number_of(value, channel)) {
        synth->stopPlay(channel);
    } else if (lmp_is_stk(value) && lmp_get_stk_type(value) == SFX_ID_TYPE) {
        unsigned id = sfx_id_of(value);
        if (id == 0) synth->stopPlay(0);
        else synth->stopSfx(id);
    } else {
        synth->stopPlay(0);
    }
}

// STOP channel, STOP effect id; anything else stops channel 0.
bool stop_any(int* result, lm_interpreter_t* s, void** l, CommonStackedInfo* info) {
    *result = LM_FUNC_OK;
    lm_value_t value = lmp_nil();
    if (lm_pop_value(s, l, &value) != LM_FUNC_OK) return failed(result, info, raise_instead(s, l, LM_INTEGER_EXPECTED));
    Synth* synth = synth_of(s);
    if (synth) stop_value(synth, value);
    // Placed after stop_value has read the value and before either return, so the value is let go
    // even without a Synth.
    release_popped(s, l, value, LM_FUNC_OK);
    if (synth) return true;
    *result = LM_FUNC_ERR;
    return false;
}

DriverMidi* midi_of(lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    return driver_midi_from_value(s, l, &info->value);
}

// PLAY midi [, loop]: the baked tune, answering its length in seconds.
bool play_midi(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *result = LM_FUNC_OK;
    DriverMidi* midi = midi_of(s, l, info);
    Bytes* samples = midi ? midi->bytes() : nullptr;
    // Without baked samples the handler declines before reading the loop flag and raises no error
    // itself.
    if (!samples || samples->isEmpty()) return false;
    int loop = 0;
    if (lm_has_arg(s, l) && lm_pop_int(s, l, &loop) != LM_FUNC_OK)
        return failed(result, info, invalid_data_instead(s, l));
    Synth* synth = synth_of(s);
    if (!synth) return false;
    // The tune's id goes along so that stop_midi can name this tune later; the samples are passed
    // as one channel at MIDI_RATE.
    synth->midi(MIDI_RATE, 1, samples->data(), samples->getSize(), loop != 0, midi->id());
    // A duration of 2500 answers 2.5.
    return verb_pushed(result, info, lm_push_real(s, l, float(midi->duration() / 1000.0)));
}

bool stop_midi(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *result = LM_FUNC_OK;
    DriverMidi* midi = midi_of(s, l, info);
    Synth* synth = synth_of(s);
    // The Synth's own answer decides; a value without a tune, or a missing Synth, gives false
    // without setting the error flag.
    return midi && synth && synth->stopMidi(midi->id());
}

}  // namespace

void use_lib_audio(LMPInterpreter* p, bool first) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    lmp_register_stk_type_name(s, SFX_ID_TYPE, "SFX_ID");
    lmp_register_ref_type_name(s, WAVE_TYPE, "WAVE");
    // The verb handlers are added without naming an interpreter, so they are registered on the
    // first call alone; type names and functions are tied to the interpreter and registered on
    // each call.
    if (first) {
        common_add_stk_handler(COMMON_PLAY, COMMON_ANY_ARGUMENT, play_music);
        common_add_stk_handler(COMMON_STOP, COMMON_ANY_ARGUMENT, stop_any);
        common_add_ref_handler(COMMON_PLAY, MIDI_TYPE, play_midi);
        common_add_ref_handler(COMMON_STOP, MIDI_TYPE, stop_midi);
    }
    lm_register_func(s, "wave", wave);
    lm_register_func(s, "sfx", sfx);
    lm_register_func(s, "use_sound_font", use_sound_font);
    lm_register_func(s, "set_volume", set_volume);
}
