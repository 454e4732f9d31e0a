// What OPEN's address says, the endpoint's options, and the interface
// records gathered from the system's list.
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <netinet/in.h>

#include <cstring>
#include <string>
#include <vector>

#include "network_address.h"
#include "network_interfaces.h"
#include "network_mongoose.h"

namespace {

TEST(NetworkAddress, DirectionSchemeAndPort) {
    struct Case {
        const char* text;
        unsigned allowed;
        NetworkDataTypes type;
        bool valid;
        unsigned protocol;
        bool bind;
        const char* address;
    };
    const NetworkDataTypes J = NETWORK_DATA_JSON, B = NETWORK_DATA_BYTES;
    // Without a leading mark, an empty or purely numeric rest binds and anything else connects.
    // The number must fit 32 unsigned bits: 4294967295 and hex 0x10 bind, while 4294967296 and -1
    // count as hosts and connect. A leading < forces bind, > forces connect, and the mark is cut
    // from the address.
    const Case cases[] = {
        {"tcp://8080", 7, J, true, 2, true, "tcp://8080"},
        {"tcp://127.0.0.1:8080", 7, J, true, 2, false, "tcp://127.0.0.1:8080"},
        {">tcp://8080", 7, J, true, 2, false, "tcp://8080"},
        {"<tcp://127.0.0.1:8080", 7, J, true, 2, true, "tcp://127.0.0.1:8080"},
        {"UdP://9", 7, J, true, 1, true, "UdP://9"},
        {"TCP://host:1", 7, J, true, 2, false, "TCP://host:1"},
        {"tcp://", 7, J, true, 2, true, "tcp://"},
        {"tcp://0x10", 7, J, true, 2, true, "tcp://0x10"},
        {"tcp://4294967295", 7, J, true, 2, true, "tcp://4294967295"},
        {"tcp://4294967296", 7, J, true, 2, false, "tcp://4294967296"},
        {"tcp://-1", 7, J, true, 2, false, "tcp://-1"},
        {"ws://h:1/x", 7, J, true, 4, false, "ws://h:1/x"},
        {"ws://h:1/x", 7, B, false, 0, false, "ws://h:1/x"},
        {"udp://9", 2, J, false, 0, false, "udp://9"},
        {"http://h:1", 7, J, false, 0, false, "http://h:1"},
        {"8080", 7, J, false, 0, false, "8080"},
        {"<", 7, J, false, 0, false, ""},
    };
    for (const Case& c : cases) {
        NetworkAddress a = network_parse_address(c.text, c.allowed, c.type);
        EXPECT_EQ(a.valid, c.valid) << c.text;
        EXPECT_EQ(a.protocol, c.protocol) << c.text;
        EXPECT_EQ(a.address, c.address) << c.text;
        // Direction is compared only for valid rows; a rejected address must still report protocol
        // 0 and its text without the mark.
        if (c.valid) {
            EXPECT_EQ(a.bind, c.bind) << c.text;
            EXPECT_EQ(a.connect, !c.bind) << c.text;
        }
    }
}

TEST(NetworkOptions, KeysAndWords) {
    NetworkMongoose n;
    struct Case {
        const char* key;
        const char* value;
        NetworkDataTypes type;
        bool withSize;
    };
    // The rows share one object, so their order matters. "maybe" comes after FALSE and must turn
    // the size back on, and the later data_type rows expect it to stay on.
    const Case cases[] = {
        {"Bytes_With_Size", "No", NETWORK_DATA_JSON, false},
        {"bytes_with_size", "YES", NETWORK_DATA_JSON, true},
        {"bytes_with_size", "FALSE", NETWORK_DATA_JSON, false},
        {"bytes_with_size", "maybe", NETWORK_DATA_JSON, true},
        {"DATA_TYPE", "Bytes", NETWORK_DATA_BYTES, true},
        {"data_type", "other", NETWORK_DATA_BYTES, true},
        {"data_type", "STRING", NETWORK_DATA_STRING, true},
        {"data_type", "json", NETWORK_DATA_JSON, true},
    };
    for (const Case& c : cases) {
        n.option(c.key, c.value);
        EXPECT_EQ(n.dataType(), c.type) << c.key << "=" << c.value;
        EXPECT_EQ(n.bytesWithSize(), c.withSize) << c.key << "=" << c.value;
        // The text reads back exactly as given, even where the parsed setting differs from it, as
        // with "maybe".
        EXPECT_EQ(n.option(c.key), c.value);
    }
    EXPECT_EQ(n.option("DATA_type"), "json");
    EXPECT_EQ(n.option("never set"), "");
}

TEST(NetworkOptions, FixedOnceOpened) {
    NetworkMongoose n;
    n.option("data_type", "string");
    testing::internal::CaptureStdout();
    // The < is needed because an address with a host would otherwise connect. Port 0 lets the
    // system pick a free port, so the test cannot collide with one in use.
    ASSERT_TRUE(n.open(nullptr, nullptr, nullptr, NetworkProtocols(7), "<udp://127.0.0.1:0", "."));
    // Once open, a set call changes neither the parsed type nor the stored text, and a new key is
    // not stored.
    n.option("data_type", "bytes");
    n.option("extra", "1");
    EXPECT_EQ(n.dataType(), NETWORK_DATA_STRING);
    EXPECT_EQ(n.option("data_type"), "string");
    EXPECT_EQ(n.option("extra"), "");
    // This key was never set here, so its value comes from the object itself.
    EXPECT_FALSE(n.option("interfaces").empty());
    EXPECT_TRUE(n.close());
    testing::internal::GetCapturedStdout();
    // CLOSE resets the options.
    EXPECT_EQ(n.dataType(), NETWORK_DATA_JSON);
    EXPECT_FALSE(n.close());
}

// A system list as getifaddrs gives one: entries of several families per
// name, in the system's order.
struct FakeList {
    std::vector<ifaddrs> entries;
    std::vector<std::string> names;
    std::vector<sockaddr_storage> addresses;

    // Bytes must hold 4, 6 or 16 bytes for AF_INET, AF_PACKET or AF_INET6; the rest of the address
    // stays zero.
    void add(const std::string& name, int family, const unsigned char* bytes) {
        names.push_back(name);
        sockaddr_storage a{};
        a.ss_family = (sa_family_t)family;
        if (family == AF_INET) memcpy(&reinterpret_cast<sockaddr_in*>(&a)->sin_addr, bytes, 4);
        if (family == AF_PACKET) memcpy(reinterpret_cast<sockaddr_ll*>(&a)->sll_addr, bytes, 6);
        if (family == AF_INET6) memcpy(&reinterpret_cast<sockaddr_in6*>(&a)->sin6_addr, bytes, 16);
        addresses.push_back(a);
    }
    // Links the entries only once everything is added, because they point into names and
    // addresses, whose storage can move on push_back. Call it again after a further add; the list
    // is valid only while this object lives unchanged.
    const ifaddrs* chain() {
        // Sizing the vector up front keeps the ifa_next pointers valid, and fields not set below
        // stay zero.
        entries.assign(names.size(), ifaddrs{});
        for (size_t i = 0; i < names.size(); ++i) {
            entries[i].ifa_name = names[i].data();
            entries[i].ifa_addr = reinterpret_cast<sockaddr*>(&addresses[i]);
            entries[i].ifa_next = i + 1 < names.size() ? &entries[i + 1] : nullptr;
        }
        return entries.empty() ? nullptr : entries.data();
    }
};

// The list has 19 distinct names for 16 records: lo, eth0, wlan0, the long name, the two-byte
// name, then if0 to if10. Records follow first appearance, which is why fixed indexes work below.
TEST(NetworkInterfaces, RecordRules) {
    const unsigned char v4[4] = {10, 1, 2, 3}, lo[4] = {127, 0, 0, 1}, lo2[4] = {127, 0, 0, 2};
    const unsigned char mac[6] = {1, 2, 3, 4, 5, 6}, v6[16] = {0xfe, 0x80};
    FakeList list;
    list.add("lo", AF_INET, lo);
    list.add("eth0", AF_PACKET, mac);
    list.add("eth0", AF_INET6, v6);
    list.add("eth0", AF_INET, v4);
    list.add("wlan0", AF_PACKET, mac);
    // The second lo entry arrives after other names and must update record 0, not open a new one.
    list.add("lo", AF_INET, lo2);
    list.add(std::string(140, 'n'), AF_INET, v4);
    list.add(std::string("\xff\xfe"), AF_INET, v4);
    for (int i = 0; i < 14; ++i) list.add("if" + std::to_string(i), AF_INET, v4);
    network_interface records[16];
    EXPECT_EQ(network_fill_interfaces(list.chain(), records, 16), 16);
    // One record per name over three families.
    EXPECT_EQ(std::wstring(records[1].name), L"eth0");
    EXPECT_EQ(memcmp(records[1].mac, mac, 6), 0);
    EXPECT_EQ(records[1].ipv6[0], 0xfe);
    // The 140-character name is cut to 131 characters.
    EXPECT_EQ(std::wstring(records[3].name).size(), 131u);
    std::string json = network_interfaces_json(records, 16);
    // The last IPv4 address of a name stands; only 127.0.0.1 is left out;
    // a name the locale cannot convert keeps its bytes; the 17th is out.
    EXPECT_EQ(json.find("{\"address\":\"127.0.0.2\",\"name\":\"lo\"}"), 1u) << json;
    EXPECT_NE(json.find("{\"address\":\"10.1.2.3\",\"name\":\"eth0\"}"), std::string::npos);
    // wlan0 holds record 2 but has only a hardware address, and without an IPv4 address it gets no
    // JSON entry.
    EXPECT_EQ(json.find("wlan0"), std::string::npos);
    // The bytes FF and FE become the characters U+00FF and U+00FE, which UTF-8 writes as C3 BF and
    // C3 BE.
    EXPECT_NE(json.find("\"name\":\"\xc3\xbf\xc3\xbe\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"if10\""), std::string::npos);
    EXPECT_EQ(json.find("\"if11\""), std::string::npos);
    EXPECT_EQ(network_interfaces_json(records, 0), "[]");
}

TEST(NetworkInterfaces, AddAndCount) {
    // Zeroed because the calls receive no count of used records, only the array and its limit.
    network_interface records[2] = {};
    EXPECT_EQ(add_interface(records, L"a", 0), nullptr);
    EXPECT_EQ(add_interface(records, L"a", 2), &records[0]);
    EXPECT_EQ(add_interface(records, L"b", 2), &records[1]);
    // A known name returns its existing record even when the array is full; only a new name, like
    // c below, gets null.
    EXPECT_EQ(add_interface(records, L"a", 2), &records[0]);
    EXPECT_EQ(add_interface(records, L"c", 2), nullptr);
    EXPECT_EQ(count_interfaces(records, 2), 2);
    EXPECT_EQ(count_interfaces(records, 0), 0);
}

}  // namespace
