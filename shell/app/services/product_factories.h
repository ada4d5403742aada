// The product's classes, each made through one function so that the rest of
// the program never names the product subclass; a failed allocation gives
// null.
#pragma once

class CMDIFrameWnd;
class CorvelDocManager;
class CorvelDocTemplate;
class CorvelFrameManager;
struct CRuntimeClass;
class CView;
class CZCorvelDoc;
class FrameManagerNeighbours;

CZCorvelDoc* NewCZCorvelDoc();
CorvelDocManager* NewCZCorvelDocManager();
// The frame manager of the page template's frames in the main frame.
CorvelFrameManager* NewCZCorvelFrameManager(CorvelDocTemplate* docTemplate, CMDIFrameWnd* mainFrame,
                                            FrameManagerNeighbours* neighbours);
CView* NewCZCorvelFramesetView();
CView* NewCZCorvelView();
CMDIFrameWnd* NewCZMDIMainFrame();

// The runtime classes the page template is made of.
CRuntimeClass* CZCorvelDocClass();
CRuntimeClass* CZCorvelFrameClass();
CRuntimeClass* CZCorvelViewClass();
