#include "plugin_speech.h"

#include <mutex>
#include <string>
#include <vector>

#include "speech_say.h"
#include "synth.h"

namespace {

// The host's table as load_plugin_speech copied it; zero until then. Every
// call into the host goes through it.
LMPAPI _api{};

const SpeechKitCalls* kit = &SPEECH_KIT;

// The kit is one process-wide state, and several interpreters may speak at
// once: one call's renderings and its hand-over to the Synth at a time.
std::mutex rendering;

constexpr unsigned UNSIGNED_8_BIT = 0x0008;

bool only_white_space(const std::string& text) { return text.find_first_not_of(" \f\n\r\t\v") == std::string::npos; }

int pop_arguments(lm_interpreter_t* s, void** l, std::string& text, SpeechSettings& settings) {
    int result = _api.lm_attempt_func_begin(s, l);
    if (result == LM_FUNC_OK) result = _api.lmp_pop_stdstring(s, l, &text);
    for (int* value : {&settings.speed, &settings.pitch, &settings.throat, &settings.mouth})
        if (result == LM_FUNC_OK && _api.lm_has_arg(s, l)) result = _api.lm_pop_int(s, l, value);
    if (result == LM_FUNC_OK) result = _api.lm_attempt_func_end(s, l);
    return result;
}

// say text [, speed [, pitch [, throat [, mouth]]]]: speaks without waiting
// and answers the speech's length in seconds.
int say(lm_interpreter_t* s, void** l) {
    std::string text;
    SpeechSettings settings;
    if (int result = pop_arguments(s, l, text, settings)) return result;
    if (only_white_space(text)) return LM_FUNC_OK;
    LMPInterpreter* p = _api.lmp_get_interpreter_plus(s);
    auto* synth = p ? static_cast<Synth*>(_api.lmp_get_audio(p)) : nullptr;
    if (!synth) return LM_FUNC_OK;
    std::vector<unsigned char> samples;
    {
        std::lock_guard<std::mutex> lock(rendering);
        if (!speech_say_render(*kit, text, settings, samples)) {
            int result = _api.lm_raise_error(s, l, LM_INVALID_STRING, LM_FUNC_ERR);
            _api.lm_push_real(s, l, speech_duration(0));
            return result;
        }
        if (!samples.empty()) synth->pcm(SPEECH_RATE, UNSIGNED_8_BIT, 1, samples.data(), samples.size(), false);
    }
    return _api.lm_push_real(s, l, speech_duration(samples.size()));
}

}  // namespace

unsigned int get_plugin_version_speech() { return LMP_PLUGIN_VERSION; }

void load_plugin_speech(LMPAPI* api) {
    if (api) _api = *api;
}

void unload_plugin_speech() {
    std::lock_guard<std::mutex> lock(rendering);
    kit->closeSam();
}

void use_plugin_speech(LMPInterpreter* p, bool) { _api.lm_register_func(_api.lmp_get_interpreter(p), "say", say); }

void plugin_speech_use_kit(const SpeechKitCalls* calls) {
    std::lock_guard<std::mutex> lock(rendering);
    kit = calls ? calls : &SPEECH_KIT;
}
