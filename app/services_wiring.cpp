#include "app/services_wiring.h"

namespace quib {

std::unique_ptr<FrameServices> makeFrameServices() { return std::make_unique<FrameServices>(); }

}  // namespace quib
