// The product's classes, each made through one function so that the rest of
// the program never names the product subclass; a failed allocation gives
// null.
#pragma once

class CMDIFrameWnd;
class CRuntimeClass;
class CView;
class CZCorvelDoc;

CZCorvelDoc* NewCZCorvelDoc();
CView* NewCZCorvelFramesetView();
CView* NewCZCorvelView();
CMDIFrameWnd* NewCZMDIMainFrame();

// The runtime classes the page template is made of.
CRuntimeClass* CZCorvelDocClass();
CRuntimeClass* CZCorvelFrameClass();
CRuntimeClass* CZCorvelViewClass();
