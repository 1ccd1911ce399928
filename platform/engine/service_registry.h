#pragma once

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/service.h"
#include "platform/engine/type_key.h"

namespace sb {

// The services of one world, found by the interface they were registered under, and for each
// hook the services taking part in it, in the order they were added.
class ServiceRegistry {
 public:
  ServiceRegistry() = default;
  ServiceRegistry(const ServiceRegistry&) = delete;
  ServiceRegistry& operator=(const ServiceRegistry&) = delete;
  ~ServiceRegistry() { Clear(); }

  // Registers `service` as the implementation of `Interface`, replacing any earlier one.
  template <class Interface, class Impl>
  Impl& Add(std::unique_ptr<Impl> service) {
    Impl& ref = *service;
    Remove<Interface>();
    for (Members& m : hooks_) m.services.push_back(&ref);
    entries_.push_back({TypeKeyOf<Interface>(), std::move(service)});
    return ref;
  }
  template <class Interface>
  Interface* Get() const {
    for (const auto& e : entries_) {
      if (e.type == TypeKeyOf<Interface>()) return static_cast<Interface*>(e.service.get());
    }
    return nullptr;
  }
  template <class Interface>
  void Remove() {
    for (std::size_t i = entries_.size(); i-- > 0;) {
      if (entries_[i].type == TypeKeyOf<Interface>()) RemoveAt(i);
    }
  }
  // Every service, in the order added.
  template <class F>
  void ForEach(F&& f) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) f(*entries_[i].service);
  }
  // The services taking part in `hook`, in the order added. One added during the pass is called
  // in it; one that leaves or is removed during it is not called again.
  template <class F>
  void ForEach(ServiceHook hook, F&& f) {
    Members& m = hooks_[static_cast<std::size_t>(hook)];
    ++m.passes;
    for (std::size_t i = 0; i < m.services.size(); ++i) {
      if (Service* s = m.services[i]) f(*s);
    }
    if (--m.passes == 0 && m.holes) Compact(m);
  }
  // `service` takes no further part in `hook` (the default of a hook it does not override).
  void Drop(const Service& service, ServiceHook hook) {
    Members& m = hooks_[static_cast<std::size_t>(hook)];
    for (Service*& s : m.services) {
      if (s == &service) {
        s = nullptr;
        ++m.holes;
      }
    }
    if (m.passes == 0 && m.holes) Compact(m);
  }
  // Last added, first gone: a later service may use an earlier one while it shuts down.
  void Clear() {
    while (!entries_.empty()) RemoveAt(entries_.size() - 1);
  }

 private:
  struct Entry {
    TypeKey type;
    std::unique_ptr<Service> service;
  };
  struct Members {
    std::vector<Service*> services;  // nullptr: a hole left by one that went during a pass
    std::size_t holes = 0;
    int passes = 0;
  };

  void RemoveAt(std::size_t index) {
    const Service* gone = entries_[index].service.get();
    for (std::size_t h = 0; h < kServiceHookCount; ++h) {
      Drop(*gone, static_cast<ServiceHook>(h));
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
  }
  static void Compact(Members& m) {
    std::erase(m.services, nullptr);
    m.holes = 0;
  }

  std::vector<Entry> entries_;
  std::array<Members, kServiceHookCount> hooks_;
};

}  // namespace sb
