#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/service.h"
#include "platform/engine/type_key.h"

namespace sb {

// The services of one world, found by the interface they were registered under.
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
    std::erase_if(entries_, [](const Entry& e) { return e.type == TypeKeyOf<Interface>(); });
  }
  template <class F>
  void ForEach(F&& f) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) f(*entries_[i].service);
  }
  // Last added, first gone: a later service may use an earlier one while it shuts down.
  void Clear() {
    while (!entries_.empty()) entries_.pop_back();
  }

 private:
  struct Entry {
    TypeKey type;
    std::unique_ptr<Service> service;
  };
  std::vector<Entry> entries_;
};

}  // namespace sb
