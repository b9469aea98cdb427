#include "JpegFrame.h"

#include "ByteReader.h"

JpegFrame readFrame(const QByteArray& file)
{
    JpegFrame frame;
    ByteReader r(file);
    if (r.u16be() != 0xFFD8)
        return frame;
    while (r.ok() && r.remaining() > 0) {
        if (r.u8() != 0xFF)
            return frame;
        const int marker = int(r.u8());
        if (marker == 0xFF || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // fill byte, or a marker without a length
        const int length = int(r.u16be());
        if (length < 2)
            return frame;
        // Any start-of-frame marker: C0 to CF less DHT (C4), JPG (C8), DAC (CC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            ByteReader f(file, r.position());
            frame.precision = int(f.u8());
            frame.height = int(f.u16be());
            frame.width = int(f.u16be());
            frame.components = int(f.u8());
            for (int c = 0; c < frame.components; ++c) {
                f.skip(1); // the component's id
                frame.sampling.push_back(int(f.u8()));
                f.skip(1); // its quantisation table
            }
            frame.marker = f.ok() ? marker : 0;
            return frame;
        }
        if (marker == 0xDA)
            return frame; // the scan began without a frame header
        r.skip(length - 2);
    }
    return frame;
}
