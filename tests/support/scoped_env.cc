/*
 * Keeps the variable's value from construction and restores it when the object goes: set again if
 * it had one, unset if it had none.
 */
#include "support/scoped_env.h"

#include <utility>

#include "platform/env.h"

namespace tallyra::test_support {

ScopedEnv::ScopedEnv(std::string name) : name_(std::move(name)), saved_(platform::env_get(name_)) {}

ScopedEnv::~ScopedEnv() {
  if (saved_) {
    platform::env_set(name_, *saved_);
  } else {
    platform::env_unset(name_);
  }
}

void ScopedEnv::set(const std::string& value) { platform::env_set(name_, value); }

void ScopedEnv::unset() { platform::env_unset(name_); }

}  // namespace tallyra::test_support
