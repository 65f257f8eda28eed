// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/PortMap.h"

namespace platform {

// Keeps an optional pair of handlers for each port and shows accesses to the tracer. Attaching to
// a port again replaces its earlier pair.
void PortMap::Attach(std::uint16_t port, InHandler in, OutHandler out) {
    handlers_[port] = std::make_unique<Handlers>(Handlers{std::move(in), std::move(out)});
}

void PortMap::Detach(std::uint16_t port) {
    handlers_[port].reset();
}

std::uint8_t PortMap::In(std::uint16_t port) {
    const Handlers* h = handlers_[port].get();
    const std::uint8_t value = (h != nullptr && h->in) ? h->in() : std::uint8_t{0xFF};
    // Traced after the handler, which supplies the value; Out traces first, so accesses made by
    // its handler are recorded after it.
    if (tracer_) tracer_({port, value, false});
    return value;
}

void PortMap::Out(std::uint16_t port, std::uint8_t value) {
    if (tracer_) tracer_({port, value, true});
    const Handlers* h = handlers_[port].get();
    if (h != nullptr && h->out) h->out(value);
}

}  // namespace platform
