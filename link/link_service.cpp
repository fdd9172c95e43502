/*
 * Connects the loader's step to the process-wide HostLink. The scripts' host target is set before
 * the port is set and the connection starts.
 */
#include "link/link_service.h"

#include "link/host_link.h"
#include "script/handwriting_points.h"
#include "script/script_globals.h"

namespace quib {

void HostLinkService::clearHandwriting() { handwritingPoints().clear(); }

void HostLinkService::connect(int port) {
  HostLink& link = hostLink();
  scriptGlobals().host = &link;
  link.setPort(port);
  link.connect();
}

}  // namespace quib
