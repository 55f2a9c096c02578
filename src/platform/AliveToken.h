#pragma once
// Service answers arrive later, possibly after the component that asked is gone (a sign-out
// destroys the online managers while requests are in flight). A component holds an AliveToken
// and wraps its callbacks with guard(): a wrapped callback does nothing once its owner is
// destroyed or marked destroyed.

#include <memory>
#include <utility>

#include "platform/Component.h"

namespace ludo::platform {

class AliveToken {
public:
    AliveToken() = default;
    AliveToken(const AliveToken&) = delete;
    AliveToken& operator=(const AliveToken&) = delete;

    template <typename F>
    auto guard(const Component& owner, F fn) const {
        return [weak = std::weak_ptr<const bool>(token_), owner = &owner,
                fn = std::move(fn)](auto&&... args) mutable {
            if (auto alive = weak.lock(); alive && !owner->isDestroyed()) {
                fn(std::forward<decltype(args)>(args)...);
            }
        };
    }

private:
    std::shared_ptr<const bool> token_ = std::make_shared<const bool>(true);
};

}  // namespace ludo::platform
