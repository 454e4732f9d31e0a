/*
 * Asks the system for its interface addresses, gathers them into a fixed array with one record per
 * interface name, and writes the listed ones as JSON. getifaddrs gives a linked list with one
 * entry per address, so the same interface can turn up several times and its record is filled
 * piece by piece. The array has to start zeroed, because an empty name marks both the first free
 * record and the end of those in use. Names are held as wide text and converted back when the JSON
 * is written.
 */
#include "network_interfaces.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "encoding.h"
#include "text.h"

namespace {

// One less than the 132 characters of network_interface::name, which leaves room for the
// terminator.
constexpr int NAME_CHARS = 131;
constexpr int LISTED = 16;

// A name the locale cannot convert keeps its bytes, one per character.
void convert_name(const char* name, wchar_t* out) {
    size_t n = mbstowcs(out, name, NAME_CHARS);
    if (n == (size_t)-1) {
        for (n = 0; n < (size_t)NAME_CHARS && name[n]; ++n) out[n] = (wchar_t)(unsigned char)name[n];
    }
    // mbstowcs writes no terminator when the name fills all 131 characters, so it is put in here,
    // at index 131 at the latest.
    out[n < (size_t)NAME_CHARS ? n : NAME_CHARS] = L'\0';
}

// Each address family has its own field, and a later address of the same family overwrites the
// earlier one.
void store_address(network_interface* record, const sockaddr* address) {
    switch (address->sa_family) {
    case AF_INET: {
        const auto* in = reinterpret_cast<const sockaddr_in*>(address);
        // Only four of the eight bytes are copied below; the rest must be zero for the test
        // against 0 in listed().
        record->ipv4 = 0;
        memcpy(&record->ipv4, &in->sin_addr, 4);
        break;
    }
    case AF_INET6: {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
        memset(record->ipv6, 0, sizeof record->ipv6);
        memcpy(record->ipv6, &in6->sin6_addr, 16);
        memcpy(record->ipv6 + 16, &in6->sin6_scope_id, 4);
        break;
    }
    case AF_PACKET: maccopy(record->mac, const_cast<sockaddr*>(address)); break;
    default: break;
    }
}

// Reads the bytes in memory order, whatever the machine's byte order: 10, 0, 0 and 7 become four
// decimal numbers joined by three dots.
std::string dotted(uint64_t ipv4) {
    unsigned char bytes[4];
    memcpy(bytes, &ipv4, 4);
    std::string text;
    for (int i = 0; i < 4; ++i) text += (i ? "." : "") + Text::toString((int)bytes[i]);
    return text;
}

bool listed(uint64_t ipv4) {
    static const unsigned char LOOPBACK[4] = {127, 0, 0, 1};
    return ipv4 != 0 && memcmp(&ipv4, LOOPBACK, 4) != 0;
}

}  // namespace

// Finds the record of that name or claims the first free one; null when the list is full. Names
// that agree in their first 131 characters share a record.
network_interface* add_interface(network_interface* list, const wchar_t* name, int capacity) {
    if (capacity < 1) return nullptr;
    for (int i = 0; i < capacity; ++i) {
        if (list[i].name[0] == L'\0') {
            wcsncpy(list[i].name, name, NAME_CHARS);
            list[i].name[NAME_CHARS] = L'\0';
            return &list[i];
        }
        if (wcsncmp(list[i].name, name, NAME_CHARS) == 0) return &list[i];
    }
    return nullptr;
}

int count_interfaces(network_interface* list, int capacity) {
    int n = 0;
    while (n < capacity && list[n].name[0] != L'\0') ++n;
    return n;
}

void maccopy(unsigned char* mac, sockaddr* address) {
    memcpy(mac, reinterpret_cast<sockaddr_ll*>(address)->sll_addr, 6);
}

int network_fill_interfaces(const ifaddrs* system, network_interface* list, int capacity) {
    if (capacity < 1) return 0;
    memset(list, 0, sizeof(network_interface) * (size_t)capacity);
    for (const ifaddrs* entry = system; entry; entry = entry->ifa_next) {
        // getifaddrs may give an entry without an address.
        if (!entry->ifa_addr) continue;
        wchar_t name[NAME_CHARS + 1];
        convert_name(entry->ifa_name ? entry->ifa_name : "", name);
        if (network_interface* record = add_interface(list, name, capacity)) store_address(record, entry->ifa_addr);
    }
    return count_interfaces(list, capacity);
}

int c_get_network_interfaces(network_interface* list, int capacity) {
    ifaddrs* system = nullptr;
    if (getifaddrs(&system) != 0) {
        perror("getifaddrs");
        // The list is left unfilled here, so the caller must go by the count of 0.
        return 0;
    }
    int count = network_fill_interfaces(system, list, capacity);
    freeifaddrs(system);
    return count;
}

std::string network_interfaces_json(const network_interface* list, int count) {
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    writer.StartArray();
    for (int i = 0; i < count; ++i) {
        if (!listed(list[i].ipv4)) continue;
        std::string address = dotted(list[i].ipv4);
        std::string name = Encoding::fromWide(list[i].name).value_or("");
        writer.StartObject();
        writer.Key("address");
        writer.String(address.c_str(), (rapidjson::SizeType)address.size());
        writer.Key("name");
        writer.String(name.c_str(), (rapidjson::SizeType)name.size());
        writer.EndObject();
    }
    writer.EndArray();
    return text.GetString();
}

std::string network_get_interfaces() {
    network_interface list[LISTED];
    int count = c_get_network_interfaces(list, LISTED);
    return network_interfaces_json(list, count);
}
