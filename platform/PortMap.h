// SPDX-License-Identifier: GPL-2.0-or-later
// The I/O port space. Devices attach to port numbers; a port with nothing attached reads 0xFF
// and ignores writes, as an empty ISA bus does.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

struct PortAccess {
    std::uint16_t port = 0;
    std::uint8_t value = 0;
    bool write = false;
};

class PortMap {
  public:
    using InHandler = std::function<std::uint8_t()>;
    using OutHandler = std::function<void(std::uint8_t)>;
    using Tracer = std::function<void(const PortAccess&)>;

    // Either handler may be empty: a missing reader reads 0xFF, a missing writer drops the byte.
    void Attach(std::uint16_t port, InHandler in, OutHandler out);
    void Detach(std::uint16_t port);
    bool Attached(std::uint16_t port) const { return handlers_[port] != nullptr; }

    std::uint8_t In(std::uint16_t port);
    void Out(std::uint16_t port, std::uint8_t value);

    // Sees every access, attached or not (tests record port traffic with it).
    void SetTracer(Tracer tracer) { tracer_ = std::move(tracer); }

  private:
    struct Handlers {
        InHandler in;
        OutHandler out;
    };
    std::array<std::unique_ptr<Handlers>, 65536> handlers_{};
    Tracer tracer_;
};

}  // namespace platform
