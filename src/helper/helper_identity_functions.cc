// getPeerID: the machine's peer id for the download network, derived from
// the last IPv4 network adapter's hardware address.  Runs on the script
// thread; every call repeats the adapter queries.
#include <string>

#include "Common/diagnostics.h"
#include "helper/linux_shell.h"
#include "helper/veltro_helper.h"

NAN_METHOD(VeltroHelper::GetPeerID) {
  std::string peer_id = LinuxShell::GetMacAddrId() + "007V";
  veltro::WriteDiagnostic("../src/veltro_helper", 1278, "GetPeerID", "%s", peer_id.c_str());
  info.GetReturnValue().Set(Nan::New(peer_id).ToLocalChecked());
}
