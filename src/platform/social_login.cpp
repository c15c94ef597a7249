/*
 * Keeps the current sign-in service in one function-local static, built on first use and empty
 * until Use fills it.
 */
#include "platform/social_login.h"

namespace bg {
namespace {
std::shared_ptr<SocialLogin>& Slot() {
  static std::shared_ptr<SocialLogin> service;
  return service;
}
}  // namespace

void SocialLogin::Use(std::shared_ptr<SocialLogin> service) { Slot() = std::move(service); }
std::shared_ptr<SocialLogin> SocialLogin::Current() { return Slot(); }
bool SocialLogin::HasService() { return Slot() != nullptr; }

}  // namespace bg
