/*
 * Holds the two halves of library start-up: a table of process-wide services, run through the step
 * functions, and a fixed sequence of registration calls made on each interpreter. The table's
 * steps take no arguments, while each registration call gets the interpreter and the same first
 * flag. The services have to be open before the first interpreter registers its libraries.
 */
#include "host_libs.h"
#include "network_mongoose.h"
#include "lib_web.h"
#include "web_client.h"
#include "host_steps.h"

#include "archive.h"
#include "lib_common.h"
#include "encryption.h"
#include "file.h"
#include "lib_algorithm.h"
#include "lib_audio.h"
#include "lib_bytes.h"
#include "lib_co.h"
#include "lib_complex.h"
#include "lib_database.h"
#include "lib_date_time.h"
#include "lib_debug.h"
#include "lib_driver.h"
#include "lib_driver_sdl.h"
#include "lib_gui.h"
#include "lib_encoding.h"
#include "lib_event.h"
#include "lib_exception.h"
#include "lib_file.h"
#include "lib_gui_script.h"
#include "lib_gpio.h"
#include "lib_image.h"
#include "lib_io.h"
#include "lib_json.h"
#include "lib_math.h"
#include "lib_memory.h"
#include "lib_messaging.h"
#include "lib_neural_network.h"
#include "lib_persist.h"
#include "lib_plugin.h"
#include "lib_recorder.h"
#include "lib_shader.h"
#include "lib_system.h"
#include "lib_text.h"
#include "lib_utility.h"
#include "lib_work_queue.h"
#include "lib_zip.h"

namespace {

// Closing runs from the bottom, so web goes while file and archive are still open, and common goes
// last. A new service belongs below the ones it depends on.
const HostStep<> LIBRARY_SERVICES[] = {
    {"common", common_open, common_close},
    {"archive", archive_open, archive_close},
    {"file", file_open, file_close},
    {"web", web_open, web_close},
};

}  // namespace

void host_libs_open(void) { host_open_steps(LIBRARY_SERVICES); }

void host_libs_close(void) { host_close_steps(LIBRARY_SERVICES); }

// The host's registration order, so that a name two libraries register fails
// the same way in every host. Libraries of subsystems not built yet take
// their places in this order as they land.
void host_libs_use(LMPInterpreter* p, bool first) {
    // Common goes first; from algorithm to zip the calls then follow alphabetical order.
    use_lib_common(p, first);
    use_lib_algorithm(p, first);
    use_lib_archive(p, first);
    use_lib_audio(p, first);
    use_lib_bytes(p, first);
    use_lib_co(p, first);
    use_lib_complex(p, first);
    use_lib_database(p, first);
    use_lib_date_time(p, first);
    use_lib_debug(p, first);
    use_lib_driver(p, first);
    use_lib_driver_sdl(p, first);
    use_lib_encoding(p, first);
    use_lib_encryption(p, first);
    use_lib_event(p, first);
    use_lib_exception(p, first);
    use_lib_file(p, first);
    use_lib_gpio(p, first);
    use_lib_gui(p, first);
    use_lib_gui_imgui(p, first);
    use_lib_image(p, first);
    use_lib_io(p, first);
    use_lib_json(p, first);
    use_lib_math(p, first);
    use_lib_memory(p, first);
    use_lib_messaging(p, first);
    use_lib_network(p, first);
    use_lib_network_mongoose(p, first);
    use_lib_neural_network(p, first);
    use_lib_persist(p, first);
    use_lib_recorder(p, first);
    use_lib_shader(p, first);
    use_lib_system(p, first);
    use_lib_text(p, first);
    use_lib_utils(p, first);
    use_lib_web(p, first);
    use_lib_work_queue(p, first);
    use_lib_zip(p, first);
    // Out of alphabetical order on purpose of position: it registers after the other libraries, so
    // their names are already taken when its own are added.
    use_lib_plugin(p, first);
}
