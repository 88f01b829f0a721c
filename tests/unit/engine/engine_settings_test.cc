// The init record's settings string: which entries change the settings and
// which are reported as ignored.
#include <gtest/gtest.h>

#include "engine_settings.h"

namespace veltro_engine {
namespace {

TEST(EngineSettingsString, EmptyTextKeepsTheDesktopDefaults) {
  EngineSettings settings;
  // Empty text, and text made only of separators and blanks, report no problems and leave the
  // defaults unchanged.
  EXPECT_TRUE(ApplySettingsString("", &settings).empty());
  EXPECT_TRUE(ApplySettingsString(" ;\n ; ", &settings).empty());
  EXPECT_EQ(settings.listenInterfaces, "0.0.0.0:0,[::]:0");
  EXPECT_TRUE(settings.enableDht && settings.enableLocalDiscovery && settings.enableUpnp &&
              settings.enableNatPmp);
  EXPECT_EQ(settings.connectionsPerTask, 8u);
  EXPECT_EQ(settings.caBundle, "");
}

TEST(EngineSettingsString, EveryKeyIsApplied) {
  EngineSettings settings;
  // Entries are split at ';' or newlines. Blanks around keys and values are trimmed, but a space
  // inside a value stays. A value of 0 turns a switch off.
  const auto problems = ApplySettingsString(
      " listen_interfaces = 127.0.0.1:0 ;dht=0;lsd=0\nupnp=0;natpmp=0;ca_bundle=/etc/test ca.pem;connections=16",
      &settings);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(settings.listenInterfaces, "127.0.0.1:0");
  EXPECT_FALSE(settings.enableDht || settings.enableLocalDiscovery || settings.enableUpnp ||
               settings.enableNatPmp);
  EXPECT_EQ(settings.caBundle, "/etc/test ca.pem");
  EXPECT_EQ(settings.connectionsPerTask, 16u);
}

TEST(EngineSettingsString, BadEntriesAreReportedAndChangeNothing) {
  // connections accepts 16 but rejects 0, 17 and trailing text. Switches reject words. An unknown
  // key, a key without '=' and an empty interface list or path are each rejected.
  const char* cases[] = {"dht=yes", "connections=0", "connections=17", "connections=4x",
                         "colour=blue", "upnp", "listen_interfaces=", "ca_bundle="};
  for (const char* entry : cases) {
    EngineSettings settings;
    const auto problems = ApplySettingsString(std::string(entry) + ";lsd=0", &settings);
    // Each bad entry gives exactly one problem that quotes it, and it leaves the defaults in place
    // while the lsd=0 after it still applies.
    ASSERT_EQ(problems.size(), 1u) << entry;
    EXPECT_NE(problems[0].find(entry), std::string::npos) << entry;
    EXPECT_TRUE(settings.enableDht) << entry;
    EXPECT_EQ(settings.connectionsPerTask, 8u) << entry;
    EXPECT_FALSE(settings.listenInterfaces.empty()) << entry;
    EXPECT_FALSE(settings.enableLocalDiscovery) << entry;  // the good entry still counts
  }
}

}  // namespace
}  // namespace veltro_engine
