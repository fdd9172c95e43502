// The loader's host-link step: clears the handwriting points, connects the
// link to the port and makes it the destination of the scripts' requests.
#pragma once
#include "engine/services.h"

namespace quib {

class HostLinkService : public LinkService {
 public:
  void clearHandwriting() override;
  void connect(int port) override;
};

}  // namespace quib
