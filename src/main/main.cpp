// Tessary's entry point: create the event loop, build the App, run until the
// App asks the loop to exit.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/process/program.h"
#include "platform/window/window.h"
#include "ui/app/new_app.h"
#include "ui/app/shell.h"

int main(int argc, char** argv) {
    using namespace tsry;
    Instant start = Clock::now();
    std::vector<std::string> args = program_arguments(argc, argv);

    auto loop = create_event_loop();
    if (!loop) {
        std::fprintf(stderr, "Cannot create native event loop: %s\n", loop.error().message.c_str());
        return 1;
    }
    auto [sender, messages] = make_channel<AppMessage>();
    {
        App app = new_app(AppProxy(std::move(sender), (*loop)->waker()), start, args,
                          system_services((*loop)->time()));
        Shell shell(app, messages);
        (*loop)->run(shell);
        // Threads still running drop what they post from now on.
        messages.close();
        if (app.fatal_error) return 1;
    }
    return 0;
}
