// Forward declarations of the net model: the net container and its elements.
#pragma once

namespace kelvor::net {
template <class Place, class Trans, class PTArc, class TPArc>
class Net;
}  // namespace kelvor::net

namespace kelvor::ptnet {

class Place;
class Trans;
class PTArc;
class TPArc;

// The one instance of the net container the system uses.
using PTNet = kelvor::net::Net<Place, Trans, PTArc, TPArc>;

}  // namespace kelvor::ptnet
