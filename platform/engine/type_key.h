#pragma once

#include <type_traits>

namespace sb {

// One address per type, compared as a pointer. `typeid` equality compares the types' names
// character by character whenever they differ (always, on a miss), which made finding a service,
// a singleton or a component a string compare. The key of a class template's static member is
// one object in the whole process, modules loaded at run time included.
using TypeKey = const void*;

namespace type_key_detail {
template <class T>
struct Holder {
  static constexpr char Key = 0;
};
}  // namespace type_key_detail

template <class T>
TypeKey TypeKeyOf() {
  return &type_key_detail::Holder<std::remove_cv_t<T>>::Key;
}

}  // namespace sb
