/*
 * Fills the shared table, pairing each character with its entity name.
 */
#include "foundation/text/encodings/YXMLEntities.h"

constinit const YEntity YXMLEntities[YXMLEntityCount] = {
    {'&', "amp"}, {'<', "lt"}, {'>', "gt"}, {'\'', "apos"}, {'"', "quot"}, {'\n', "#10"},
};
