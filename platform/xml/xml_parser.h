#pragma once

#include <memory>

#include "platform/engine/service.h"
#include "platform/xml/xml_document.h"

namespace sb {

// Makes XML documents for the game (the cross-promotion feed).
class XmlParser : public Service {
 public:
  virtual std::shared_ptr<XmlDocument> NewDocument() const = 0;
};

}  // namespace sb
