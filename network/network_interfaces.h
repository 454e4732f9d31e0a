#pragma once
// The machine's network interfaces, one record per name, and the JSON text
// a NET object stores as its option "interfaces": the interfaces with an
// IPv4 address other than 127.0.0.1.
#include <sys/socket.h>

#include <cstdint>
#include <string>

struct ifaddrs;

struct network_interface {
    wchar_t name[132];
    // The address's four bytes first in memory, in written order.
    uint64_t ipv4;
    // The address, the scope identifier, then zeros.
    unsigned char ipv6[32];
    unsigned char mac[6];
};

int c_get_network_interfaces(network_interface* list, int capacity);
// Fills the zeroed list from a system list as getifaddrs gives it; the
// count of records in use.
int network_fill_interfaces(const ifaddrs* system, network_interface* list, int capacity);
network_interface* add_interface(network_interface* list, const wchar_t* name, int capacity);
int count_interfaces(network_interface* list, int capacity);
void maccopy(unsigned char* mac, sockaddr* address);
// [{"address":"a.b.c.d","name":"…"},…], compact; "[]" when none qualifies.
std::string network_interfaces_json(const network_interface* list, int count);
std::string network_get_interfaces();
