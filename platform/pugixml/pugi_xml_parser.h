/*
 * Puts pugixml behind the general XML parser interface.
 */
#pragma once

#include "platform/xml/xml_parser.h"

namespace sb {

class PugiXmlParser : public XmlParser {
 public:
  std::shared_ptr<XmlDocument> NewDocument() const override;
};

}  // namespace sb
