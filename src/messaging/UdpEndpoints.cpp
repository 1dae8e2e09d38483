/*
 * Opens the program's five UDP sockets and turns their datagrams into typed items for one handler.
 * Each read method stamps its item with the handler's queue generation, passes the datagram
 * through Accept and fills the item from the parsed text. Run then hands the item over if the
 * generation still holds and the handler is not on stand-by. The receipt port opens before the
 * message port and closes after it, so that an answer finds its socket open.
 */
#include "UdpEndpoints.h"

#include "Protocol.h"

TUdpEndpoints::TUdpEndpoints(TUdpWorkHandler& AHandler, const TUdpConfig& AConfig, QObject* AParent)
    : QObject(AParent)
    , FHandler(AHandler)
    , FConfig(AConfig)
    , FUdpS1Befehl(QStringLiteral("UdpS1Befehl"), this)
    , FUdpS1Liste(QStringLiteral("UdpS1Liste"), this)
    , FUdpC1Liste(QStringLiteral("UdpC1Liste"), this)
    , FUdpS1Text(QStringLiteral("UdpS1Text"), this)
    , FUdpS1Empfang(QStringLiteral("UdpS1Empfang"), this)
{
    // The broadcast listeners share their ports, so that a second logon session on the same
    // workstation hears presence and commands too.
    FUdpS1Befehl.Configure(FConfig.BindAddress, FConfig.PortBefehl, true, true);
    FUdpS1Liste.Configure(FConfig.BindAddress, FConfig.PortListe, true, true);
    // Port 0 lets the system pick a free port, so there is no fixed port to share; its datagrams
    // are connected to nothing here.
    FUdpC1Liste.Configure(FConfig.BindAddress, 0, true, false);
    FUdpS1Text.Configure(FConfig.BindAddress, FConfig.PortText, false, false);
    FUdpS1Empfang.Configure(FConfig.BindAddress, FConfig.PortEmpfang, false, false);

    connect(&FUdpS1Befehl, &TUdpEndpoint::DatagramReceived, this,
            &TUdpEndpoints::UdpS1BefehlUDPRead);
    connect(&FUdpS1Liste, &TUdpEndpoint::DatagramReceived, this, &TUdpEndpoints::UdpS1ListeUDPRead);
    // The two turn signals bracket one batch of presence datagrams; the end follows even when
    // Accept drops them all or a handler closes the socket.
    connect(&FUdpS1Liste, &TUdpEndpoint::ReadTurnStarted, this,
            [this] { FHandler.PresenceTurn(true); });
    connect(&FUdpS1Liste, &TUdpEndpoint::ReadTurnEnded, this,
            [this] { FHandler.PresenceTurn(false); });
    connect(&FUdpS1Text, &TUdpEndpoint::DatagramReceived, this, &TUdpEndpoints::UdpS1TextUDPRead);
    connect(&FUdpS1Empfang, &TUdpEndpoint::DatagramReceived, this,
            &TUdpEndpoints::UdpS1EmpfangUDPRead);
}

int TUdpEndpoints::OpenAll()
{
    // Open first closes a socket that is already open, so a repeated call binds all five afresh. A
    // port that fails does not stop the rest; 5 means that all are bound.
    int opened = 0;
    // The message port last and closed first: its reader may answer through the receipt port
    // from the moment it opens.
    for (TUdpEndpoint* endpoint :
         {&FUdpS1Befehl, &FUdpS1Liste, &FUdpC1Liste, &FUdpS1Empfang, &FUdpS1Text})
        opened += endpoint->Open() ? 1 : 0;
    return opened;
}

// A port already open is left alone, because Open would close it first and discard the datagrams
// waiting there.
bool TUdpEndpoints::OpenMessagePorts()
{
    // The message port after the receipt port, as in OpenAll.
    for (TUdpEndpoint* endpoint : {&FUdpS1Empfang, &FUdpS1Text})
        if (!endpoint->Active())
            endpoint->Open();
    return CanReceiveMessages();
}

void TUdpEndpoints::CloseAll()
{
    for (TUdpEndpoint* endpoint :
         {&FUdpS1Text, &FUdpS1Befehl, &FUdpS1Liste, &FUdpC1Liste, &FUdpS1Empfang})
        endpoint->Close();
}

std::optional<QString> TUdpEndpoints::Accept(const TDatagram& ADatagram) const
{
    // A cut datagram is dropped whole, as its last fields could be incomplete; on a null result
    // the read methods return without calling the handler.
    if (FHandler.StandByS() || ADatagram.TruncatedS)
        return std::nullopt;
    return Protocol::DecodeDatagram(ADatagram.Data);
}

// Compares the generation stamped before decoding with the present one: an item stamped 4 is
// dropped once the handler reports 5.
template <typename TItem, typename TWork>
void TUdpEndpoints::Run(const TItem& AItem, TWork AWork)
{
    // The datagram is read on the main thread, so the item runs at once; the guard still
    // matters because handlers may suspend or close in between.
    if (AItem.Generation != FHandler.UdpQueueGeneration() || FHandler.StandByS())
        return;
    AWork(AItem);
}

void TUdpEndpoints::UdpS1ListeUDPRead(const TDatagram& ADatagram)
{
    TPresenceItem item;
    item.Generation = FHandler.UdpQueueGeneration();
    const auto text = Accept(ADatagram);
    if (!text)
        return;
    item.Data = *text;
    item.PeerIP = ADatagram.Peer;
    item.Destination = ADatagram.Destination;
    item.AgeMs = ADatagram.AgeMs;
    Run(item, [this](const TPresenceItem& AItem) { FHandler.PresenceWork(AItem); });
}

TMessageItem MessageItemFromText(const QString& AText)
{
    const Protocol::TMessage message = Protocol::ParseMessage(AText);
    TMessageItem item;
    item.UserNameR = message.UserName;
    item.NameR = message.Name;
    item.PCR = message.PC;
    item.MsgText = message.Text;
    item.MsgIDR = message.MsgID;
    item.Sealed = Protocol::ParseSealed(AText);
    if (item.Sealed) {
        // The empty text field of a sealed message must not move the others.
        item.UserNameR = item.Sealed->Header.UserName;
        item.NameR = item.Sealed->Header.Name;
        item.PCR = item.Sealed->Header.PC;
        // Whatever the plain parser took for the text is removed; the content stays in Sealed for
        // the handler.
        item.MsgText.clear();
        item.MsgIDR = item.Sealed->Header.MsgID;
    }
    return item;
}

void TUdpEndpoints::UdpS1TextUDPRead(const TDatagram& ADatagram)
{
    TMessageItem item;
    item.Generation = FHandler.UdpQueueGeneration();
    const auto text = Accept(ADatagram);
    if (!text)
        return;
    // MessageItemFromText returns a fresh item, so the stamp taken before decoding is saved and
    // put back for Run to compare.
    const qint32 generation = item.Generation;
    item = MessageItemFromText(*text);
    item.Generation = generation;
    item.PeerIP = ADatagram.Peer;
    Run(item, [this](const TMessageItem& AItem) { FHandler.MessageWork(AItem); });
}

void TUdpEndpoints::UdpS1EmpfangUDPRead(const TDatagram& ADatagram)
{
    TReceiptItem item;
    item.Generation = FHandler.UdpQueueGeneration();
    const auto text = Accept(ADatagram);
    if (!text)
        return;
    const auto receipt = Protocol::ParseReceipt(*text);
    // Text that does not parse as a receipt ends here and never reaches ReceiptWork.
    if (!receipt)
        return;
    item.PeerIP = ADatagram.Peer;
    item.AckPC = receipt->AckPC;
    item.AckID = receipt->AckID;
    item.Seal = receipt->Seal;
    Run(item, [this](const TReceiptItem& AItem) { FHandler.ReceiptWork(AItem); });
}

void TUdpEndpoints::UdpS1BefehlUDPRead(const TDatagram& ADatagram)
{
    TCommandItem item;
    item.Generation = FHandler.UdpQueueGeneration();
    const auto text = Accept(ADatagram);
    if (!text)
        return;
    const Protocol::TCommand command = Protocol::ParseCommand(*text);
    item.PeerIP = ADatagram.Peer;
    item.Cmd = command.Cmd;
    item.Sek = command.Sek;
    // The whole text travels beside the parsed fields, because TRemoteCommands::Handle gives the
    // verifier this text, not Cmd and Sek.
    item.Text = *text;
    Run(item, [this](const TCommandItem& AItem) { FHandler.CommandWork(AItem); });
}
