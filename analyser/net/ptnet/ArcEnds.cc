/*
 * Names an arc's ends by the ids of the attached place and transition, or by the stored ids while
 * none is attached.
 */
#include "analyser/net/ptnet/ArcEnds.h"

#include "analyser/net/ptnet/Place.h"
#include "analyser/net/ptnet/Trans.h"

namespace kelvor::ptnet {

const std::string& ArcEnds::placeName() const { return place_ ? place_->getId() : placeId_; }

const std::string& ArcEnds::transName() const { return trans_ ? trans_->getId() : transId_; }

}  // namespace kelvor::ptnet
