/*
 * Hands each caller a new, empty pugixml document of its own.
 */
#include "platform/pugixml/pugi_xml_parser.h"

#include "platform/pugixml/pugi_xml_document.h"

namespace sb {

std::shared_ptr<XmlDocument> PugiXmlParser::NewDocument() const {
  return std::make_shared<PugiXmlDocument>();
}

}  // namespace sb
