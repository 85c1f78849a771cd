// GuardedRender: a FATAL report (thrown as std::runtime_error*) has printed its line already;
// every other exception is named here, std::bad_alloc as what it means to the user.
#include "GuardedRender.h"

#include "foundation/PartialFile.h"

#include <cstdio>
#include <new>
#include <stdexcept>

int guardedRender(const std::function<int()>& render, PartialFile* output, int failed)
{
    int status = failed;
    try {
        status = render();
    } catch (std::runtime_error* fatal) {
        // A FATAL report during start-up (a missing shader, no GL 3.3): its line is already out.
        delete fatal;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "tovrin-render: out of memory; the render stopped\n");
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "tovrin-render: the render stopped: %s\n", failure.what());
    } catch (...) {
        std::fprintf(stderr, "tovrin-render: the render stopped on an unknown exception\n");
    }
    if (status != 0 && output != nullptr)
        output->remove();
    return status;
}
