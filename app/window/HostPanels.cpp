// What the panels, the filter palette and the dialogs ask of the main window.
#include "app/window/MainWindow.h"
#include "app/panels/FrameRight.h"
#include "controls/Mytrackbarmac.h"

// Turns a command value into a direct call of the window's own click handler, so a caller can
// start a menu action without holding the menu item. The handler has run by the time the call
// returns, and nothing is reported back. A value with no case does nothing, since the switch has
// no default, so a new enumerator needs its own line here. The accessors below lend out objects
// the window keeps using, and callers must not delete them.
void TfrmMain::RunMenuCommand(MenuCommand command, QObject* item) {
    using C = MenuCommand;
    switch (command) {
        // The item is passed on only to the new, open and plug-in handlers; the other commands
        // ignore it.
        case C::fileNew: mnuNewClick(item); break;
        case C::fileOpen: mnuApriClick(item); break;
        case C::fileSaveWith: mnuSalvaWithClick(); break;
        case C::fileSavePdf: mnuSalvaPDFClick(); break;
        case C::filePrint: mnuPrintClick(); break;
        case C::undo: mnuUndoClick(); break;
        case C::redo: mnuRedoClick(); break;
        case C::layerNew: mnuLayerNewClick(); break;
        case C::layerImport: mnuImportLayerClick(); break;
        // The replace commands share one handler and differ in the mode: 0 cuts, 1 adapts, 2
        // centres, the same numbers the layer menu passes.
        case C::layerChangeCut: mnuChangeLayerClick(0); break;
        case C::layerChangeAdapt: mnuChangeLayerClick(1); break;
        case C::layerChangeCentre: mnuChangeLayerClick(2); break;
        case C::layerDuplicate: mnuLayer_DuplicateClick(); break;
        case C::layerDelete: mnuLayer_DeleteClick(); break;
        case C::layerRaster: mnuLayer_RasterClick(); break;
        case C::layerTransformSuspend: mnuLayer_TransformSuspendClick(); break;
        case C::layerTransformReset: mnuLayer_TransformResetClick(); break;
        case C::modifyTransform: mnuModify_TrasformClick(); break;
        case C::layerLinkNone: mnuLayer_LinkNoneClick(); break;
        case C::layerLinkAll: mnuLayer_LinkAllClick(); break;
        case C::layerCollapseBottom: mnuLayer_CollapseBottomClick(); break;
        case C::layerCollapseVisible: mnuLayer_CollapseVisibleClick(); break;
        case C::layerCollapseAll: mnuLayer_CollapseAllClick(); break;
        case C::shareClipboard: mnuShare_ClipboardClick(); break;
        case C::shareEmailOriginal: mnuShare_EmailOrigClick(); break;
        case C::shareEmailBig: mnuShare_EmailBigClick(); break;
        case C::shareEmailNormal: mnuShare_EmailNormClick(); break;
        case C::shareEmailSmall: mnuShare_EmailSmallClick(); break;
        case C::toolsPoster: mnuTools_PosterClick(); break;
        case C::languageEnglish: mnuLinguaIngleseClick(); break;
        case C::languageItalian: mnuLinguaItalianoClick(); break;
        case C::helpManual: mnuHelpManualeClick(); break;
        case C::helpInfo: mnuHelpInfoClick(); break;
        case C::designNew: mnuDNewPrjClick(); break;
        case C::designLoad: mnuDLoadPrjClick(); break;
        case C::designSave: mnuDSavePrjClick(); break;
        case C::designSavePackage: mnuDSavePackagePrjClick(); break;
        case C::designRenderImages: mnuDRenderPrj_ImagesClick(); break;
        case C::designRenderPdf: mnuDRenderPrj_PdfClick(); break;
        case C::designHelpReference: mnuDHelpReferenteClick(); break;
        case C::designPagesAdd: mnuDPages_AddClick(); break;
        case C::designPagesClone: mnuDPages_CloneClick(); break;
        case C::designPagesDelete: mnuDPages_DeleteClick(); break;
        case C::designPagesImport: mnuDPages_ImportClick(); break;
        case C::designPagesInsert: mnuDPages_InsertClick(); break;
        case C::designPlugIn: mnuDPlugIn_Click(item); break;
        case C::plannerPrinterConfig: mnuPPrinterConfigClick(); break;
        case C::plannerPrint: mnuPPrintClick(); break;
        case C::plannerHelpManual: mnuPHelp_ManualClick(); break;
    }
}

// The bitmap is a member of imgMain, so the pointer is good only while that widget lives. It is
// null as long as imgMain is, and the caller has to test for that.
Bitmap32* TfrmMain::ViewBitmap() { return imgMain ? &imgMain->bitmap : nullptr; }

// Returned as a plain QWidget, so callers need not know the control's class.
QWidget* TfrmMain::ZoomBar() const { return tbZoom; }

QWidget* TfrmMain::ToolOptionsPanel() const { return frameRightMain; }
