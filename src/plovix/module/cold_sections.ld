/* The names of the module's named types (those in a section of their
   own), out of the way of the data start-up reads. A few are read at
   start-up (loggers named after their class, type checks that compare
   names): those come first, so the rest stay unread. A name that no longer
   exists matches nothing. */
SECTIONS {
  .rodata.typenames : {
    *(.rodata._ZTSN6plovix11ApplicationE)
    *(.rodata._ZTSN6plovix22TimelineFilterNotifierE)
    *(.rodata._ZTSN6plovix20HomeTimelineNotifierE)
    *(.rodata._ZTSN6plovix16TimelineNotifierE)
    *(.rodata._ZTSN3qel11ImageLoaderE)
    *(.rodata._ZTSN7ketrion16OAuthInterceptorE)
    *(.rodata._ZTSN7ketrion*InterceptorE)
    *(.rodata._ZTSN8platform4http11InterceptorE)
    *(.rodata._ZTSN17ketrion_generated16TimelineResponseE)
    *(.rodata._ZTSN17ketrion_generated6RecordE)
    *(.rodata._ZTS*)
  }
} INSERT AFTER .rodata;
