#!/usr/bin/python3
"""An RTSP server for the tests, on 127.0.0.1 only: GStreamer's RTSP server with a test picture.

Prints "ready" once it listens and serves until it is killed.
"""
import argparse
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtsp", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtsp, GstRtspServer  # noqa: E402

ENCODERS = {
    "h264": "x264enc tune=zerolatency speed-preset=ultrafast key-int-max={gop} threads=1 ! rtph264pay name=pay0 pt=96 config-interval=1",
    "h265": "x265enc tune=zerolatency speed-preset=ultrafast key-int-max={gop} ! rtph265pay name=pay0 pt=96 config-interval=1",
    "mjpeg": "jpegenc quality=80 ! rtpjpegpay name=pay0 pt=26",
}


def launch_line(args):
    if args.codec == "audio":
        return "( audiotestsrc is-live=true ! audio/x-raw,rate=8000,channels=1 ! audioconvert ! rtpL16pay name=pay0 pt=96 )"
    width, height = args.size.split("x")
    source = (
        "videotestsrc is-live=true pattern={pattern} ! video/x-raw,width={w},height={h},framerate={fps}/1 "
        "! videoscale ! capsfilter name=size caps=video/x-raw,width={w},height={h} ! videoconvert "
        "! video/x-raw,format=I420"
    ).format(pattern=args.pattern, w=width, h=height, fps=args.fps)
    if args.clock:
        # The wall clock, as cameras show it: it goes on between clients, where a test pattern
        # starts over for every new one.
        source += ' ! clockoverlay font-desc="Sans 36" time-format="%H:%M:%S"'
    encoder = ENCODERS[args.codec].format(gop=args.gop)
    if args.corrupt > 0:
        # Damages the coded pictures, never the payloader's headers.
        encoder = encoder.replace(" ! rtp", " ! breakmydata probability={} skip=8 seed=7 ! rtp".format(args.corrupt), 1)
    return "( {} ! {} )".format(source, encoder)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--path", default="/test")
    parser.add_argument("--codec", choices=["h264", "h265", "mjpeg", "audio"], default="h264")
    parser.add_argument("--size", default="320x240")
    parser.add_argument("--fps", type=int, default=10)
    parser.add_argument("--gop", type=int, default=10)
    parser.add_argument("--pattern", default="smpte")
    parser.add_argument("--clock", action="store_true", help="the time of day over the picture")
    parser.add_argument("--protocols", choices=["all", "tcp", "udp"], default="all")
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--auth", choices=["basic", "digest"], default="basic")
    parser.add_argument("--resize-after", type=float, default=0, help="seconds of stream until the picture size changes")
    parser.add_argument("--resize-to", default="480x360")
    parser.add_argument("--corrupt", type=float, default=0, help="chance of each byte being damaged")
    args = parser.parse_args()

    Gst.init(None)
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service(str(args.port))

    factory = GstRtspServer.RTSPMediaFactory()
    factory.set_launch(launch_line(args))
    protocols = {
        "all": GstRtsp.RTSPLowerTrans.TCP | GstRtsp.RTSPLowerTrans.UDP,
        "tcp": GstRtsp.RTSPLowerTrans.TCP,
        "udp": GstRtsp.RTSPLowerTrans.UDP,
    }[args.protocols]
    factory.set_protocols(protocols)

    if args.resize_after > 0:
        width, height = args.resize_to.split("x")

        # Counted in frames of the stream, not in seconds of the clock: a client that is slow to
        # connect (a loaded machine) still sees the first size for as long, from its first frame.
        frames_before = max(1, round(args.resize_after * args.fps))

        def on_configure(_factory, media):
            size = media.get_element().get_by_name("size")
            seen = [0]

            def count(_pad, _info):
                seen[0] += 1
                if seen[0] < frames_before:
                    return Gst.PadProbeReturn.OK
                size.set_property("caps", Gst.Caps.from_string("video/x-raw,width={},height={}".format(width, height)))
                return Gst.PadProbeReturn.REMOVE

            size.get_static_pad("sink").add_probe(Gst.PadProbeType.BUFFER, count)

        factory.connect("media-configure", on_configure)

    if args.user:
        auth = GstRtspServer.RTSPAuth()
        token = GstRtspServer.RTSPToken()
        token.set_string("media.factory.role", "viewer")
        if args.auth == "digest":
            auth.set_supported_methods(GstRtsp.RTSPAuthMethod.DIGEST)
            auth.add_digest(args.user, args.password or "", token)
        else:
            auth.add_basic(GstRtspServer.RTSPAuth.make_basic(args.user, args.password or ""), token)
        server.set_auth(auth)
        role = Gst.Structure.new_from_string(
            "viewer, media.factory.access=(boolean)true, media.factory.construct=(boolean)true")
        factory.add_role_from_structure(role)

    server.get_mount_points().add_factory(args.path, factory)
    if server.attach(None) == 0:
        print("cannot listen", file=sys.stderr, flush=True)
        return 1
    print("ready", flush=True)
    GLib.MainLoop().run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
