// Boost.Asio's own code, compiled once for the whole kit. Boost 1.74's
// awaitable header uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio/impl/src.hpp>
