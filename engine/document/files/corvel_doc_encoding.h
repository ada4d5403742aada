// The program-wide switch that asks XHTML pages to carry an XML declaration
// when their charset declaration is added. It is read at the moment of use;
// the XHTML settings own it.
#pragma once

bool GetXhtmlXmlDeclarationSwitch();
void SetXhtmlXmlDeclarationSwitch(bool on);
